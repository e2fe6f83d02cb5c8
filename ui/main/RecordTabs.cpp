/*
 * Holds one table row per tab and builds from it the list query, the delete statement and the
 * editor request. Callers pass a tab index and need no rules of their own about what a tab shows.
 * A tab without a query or statement yields an empty text, and an index outside the table is
 * treated as the news tab.
 */
#include "ui/main/RecordTabs.h"

#include <cwchar>

#include "win/Format.h"

namespace {
// Gives the captions one common width, in the order listed.
std::vector<DefaultColumn> Same(std::initializer_list<const wchar_t*> captions, int width) {
  std::vector<DefaultColumn> columns;
  for (const wchar_t* caption : captions) columns.push_back({caption, width});
  return columns;
}

// Shown by an empty list. The captions are separate from the query's aliases and may differ from
// them, so changing one does not change the other.
const std::vector<DefaultColumn> kVisitColumns = {
    {L"维修时间", 70}, {L"描述", 70}, {L"里程表", 70}, {L"总开销", 70}, {L"服务中心", 70},
    {L"备注", 100}};
const std::vector<DefaultColumn> kPaymentColumns =
    Same({L"支出时间", L"明细", L"支出", L"备注"}, 110);

// Names for the rule columns of the rows below.
constexpr RecordEditorKind kMaintenance = RecordEditorKind::Maintenance;
constexpr RecordEditorKind kPayment = RecordEditorKind::Payment;
// The three flags stand last in a row, in the order ofOneCar, raisesOdometer, checksReminders. The
// two numbers before them are repairType and feesType.
constexpr bool kOfCar = true, kOfNoCar = false;
constexpr bool kRaises = true, kKeeps = false;
constexpr bool kChecks = true, kNoCheck = false;

// The rows must stay in the order of RecordTabId, since they are found by index. Each query
// selects ID first, because the list hides column 0 and edits and deletions need that ID. The
// column lists used here are defined above so that they are built before this table copies them.
// The service centre query has no %d, so the car ID passed with it goes unused.
const RecordTab kTabs[kRecordTabCount] = {
    {L"维修",
     L"select ID,Date as 维修时间,Description as 维修项目,Odometer as 里程表,"
     L"Total as 总计花费,ServiceID as 维修地点,Comments as 详细描述 from MaintenanceLog "
     L"where CarID=%d and IsRepairType=1 order by Date desc;",
     kVisitColumns, L"delete from MaintenanceLog where ID=%d;", kMaintenance, 1, 0, kOfCar, kRaises,
     kNoCheck},
    {L"保养",
     L"select ID,Date as 保养时间,Description as 保养项目,Odometer as 里程表,"
     L"Total as 总计花费,ServiceID as 维修地点,Comments as 详细描述 from MaintenanceLog "
     L"where CarID=%d and IsRepairType=0 order by Date desc;",
     kVisitColumns, L"delete from MaintenanceLog where ID=%d;", kMaintenance, 0, 0, kOfCar, kRaises,
     kNoCheck},
    {L"加油",
     L"select ID,Date as 加油时间,Odometer as 里程表,Amount as 加油量,Price as 单价,"
     L"Cost as 花费,FuelInfo as 燃油信息,Comments as 详细描述 from fuellog "
     L"where CarID=%d order by Date desc;",
     Same({L"加油时间", L"里程表", L"加油量", L"单价", L"金额", L"燃油信息", L"详细描述"}, 110),
     L"delete from FuelLog where ID=%d;", RecordEditorKind::Fuel, 0, 0, kOfCar, kRaises, kNoCheck},
    {L"配件管理",
     L"select ID,Partdesc as 配件名称,partno as 配件编号,price as 单价,comments as 配件描述 "
     L"from partsbook where CarID=%d;",
     Same({L"配件名称", L"配件编号", L"单价", L"配件描述"}, 110),
     L"delete from PartsBook where ID=%d;", RecordEditorKind::Part, 0, 0, kOfCar, kKeeps, kNoCheck},
    {L"缴费记录",
     L"select ID,Date as 支出时间,description as 明细,cost as 支出,comments as 备注 "
     L"from paymentslog where carid=%d and IsFeesType=1 order by Date desc;",
     kPaymentColumns, L"delete from PaymentsLog where ID=%d;", kPayment, 0, 1, kOfCar, kKeeps,
     kNoCheck},
    {L"其它开支",
     L"select ID,Date as 支出时间,description as 明细,cost as 支出,comments as 备注 "
     L"from paymentslog where carid=%d and IsFeesType=0 order by Date desc;",
     kPaymentColumns, L"delete from PaymentsLog where ID=%d;", kPayment, 0, 0, kOfCar, kKeeps,
     kNoCheck},
    {L"定制提醒",
     L"select ID,Date as 定制时间,Odometer as 里程表,Description as 提醒,"
     L"IsFinished as 结束,Comments as 详细描述 from ReminderList "
     L"where CarID=%d order by Date desc;",
     Same({L"设置日期", L"设置公里数", L"描述", L"是否提醒", L"备注"}, 110),
     L"delete from ReminderList where ID=%d;", RecordEditorKind::Reminder, 0, 0, kOfCar, kKeeps,
     kChecks},
    {L"维修中心",
     L"select ID,ContactName as 联系人,CompanyName as 厂商名称,Phone as 联系电话,"
     L"Address as 联系地址,Comments as 详细描述 from servicelist;",
     Same({L"联系人", L"厂商名称", L"联系电话", L"联系地址", L"备注"}, 110),
     L"delete from ServiceList where ID=%d;", RecordEditorKind::ServiceCentre, 0, 0, kOfNoCar,
     kKeeps, kNoCheck},
    {L"车友", nullptr, {}, nullptr, RecordEditorKind::None, 0, 0, kOfCar, kKeeps, kNoCheck},
};
}  // namespace

const RecordTab& RecordTabAt(int tab) {
  // An index of -1, which the tab bar gives without a selection, lands on the news row, as does 9
  // or more.
  return kTabs[(tab >= 0 && tab < kRecordTabCount) ? tab : kNewsTab];
}

// For car 7 the repair query ends in "where CarID=7 and IsRepairType=1 order by Date desc;".
std::wstring RecordListQuery(int tab, int carId) {
  const wchar_t* query = RecordTabAt(tab).listQuery;
  return query ? FormatText(query, carId) : std::wstring();
}

// The repair and maintenance tabs delete from the same table, so the record ID alone decides what
// goes.
std::wstring DeleteRecordStatement(int tab, int recordId) {
  const wchar_t* statement = RecordTabAt(tab).deleteStatement;
  return statement ? FormatText(statement, recordId) : std::wstring();
}

// Repair and maintenance open the same editor and differ in repairType, 1 against 0; the two
// payment tabs differ in feesType in the same way. A service centre belongs to no car, so its
// request carries car ID -1 whatever car is chosen.
RecordEditRequest RecordEditRequestFor(int tab, EditMode mode, int recordId, int carId) {
  const RecordTab& rules = RecordTabAt(tab);
  RecordEditRequest request;
  request.editor = rules.editor;
  request.mode = mode;
  request.recordId = recordId;
  request.carId = rules.ofOneCar ? carId : -1;
  request.repairType = rules.repairType;
  request.feesType = rules.feesType;
  return request;
}
