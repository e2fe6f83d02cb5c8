/*
 * Exports a car's records into a folder as CSV files and one HTML service history. RunRecordExport
 * asks for the folder, lets CRecordExport::WriteTo do the work under a wait cursor, and opens the
 * history page if that succeeded. WriteTo first builds the contents of all files in memory and
 * then writes them one by one. The history reuses what the CSV files already needed: the visits
 * and parts tables, and the average consumption that FuelFile leaves in m_averageConsumption. Text
 * cells arrive as GBK and leave as UTF-8.
 */
#include "ui/main/RecordExport.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <iterator>
#include <map>

#include "data/Csv.h"
#include "data/FuelConsumption.h"
#include "ui/main/ServiceHistoryPage.h"
#include "win/Clock.h"
#include "win/Date.h"
#include "win/Format.h"
#include "win/MessageBox.h"
#include "win/Shell.h"
#include "win/Text.h"

namespace {
// The export reads through prepared statements: each cell is copied once,
// where get-table copies it twice, and on a large car the reading is most of
// the export's time.
ResultTable Read(CCarDatabase& database, const std::wstring& sql) { return database.Query(sql, {}); }

bool IsAscii(const char* text) {
  // Plain char may be signed, in which case a GBK byte such as 0xB1 would be negative and pass as
  // ASCII without the cast. The text must not be null; both callers test that first.
  for (const char* c = text; *c; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return false;
  return true;
}

// Most cells are numbers and dates: ASCII is the same in GBK and UTF-8, and
// skipping the two conversions keeps a large car's export quick.
std::string Utf8Cell(const ResultTable& table, int row, int column) {
  const char* cell = table.Cell(row, column);
  if (!cell) return {};
  return IsAscii(cell) ? std::string(cell) : ToUtf8(FromGbk(cell));
}

// A cell as a field at the end of a record, without a copy when it is ASCII.
void AppendCell(std::string& text, const ResultTable& table, int row, int column) {
  const char* cell = table.Cell(row, column);
  // A NULL cell appends nothing. The caller writes the separators, so the field is simply empty
  // and later columns keep their places.
  if (!cell) return;
  if (IsAscii(cell))
    AppendCsvField(text, cell);
  else
    AppendCsvField(text, ToUtf8(FromGbk(cell)));
}

// The whole table from column `first` on, its header row (the statement's
// aliases) first.
std::string CsvOf(const ResultTable& table, const std::vector<std::string>& emptyHeader,
                  int first) {
  std::string text = kUtf8Bom;
  // Without rows the column names come from emptyHeader, so that list has to match the statement's
  // aliases in number and order, less the key column.
  if (table.Rows() == 0) return text + CsvRecord(emptyHeader);
  std::vector<std::string> header;
  for (int c = first; c < table.Columns(); ++c) header.push_back(ToUtf8(table.Header(c)));
  text += CsvRecord(header);
  for (int r = 0; r < table.Rows(); ++r) {
    for (int c = first; c < table.Columns(); ++c) {
      // Compared with `first`, not 0: a keyed table starts at column 1, and a test against 0 would
      // open its records with a comma.
      if (c > first) text += ',';
      AppendCell(text, table, r, c);
    }
    text += "\r\n";
  }
  return text;
}

// One CSV file made from one statement. WriteTo runs the query, and CsvOf turns the result into
// text.
struct TableFile {
  const wchar_t* name;
  // With the car ID (%d) where the records are one car's. A keyed query
  // starts with the visit's ID, which the service history needs and the
  // file leaves out.
  const wchar_t* query;
  std::vector<std::string> header;  // shown when there is no record
  // True when column 0 is the visit's ID; WriteTo then passes 1 as the first column to CsvOf.
  bool keyed;
};

// The first two are the visits and their parts, read once for both files.
constexpr std::size_t kVisitsFile = 0, kPartsFile = 1;
// ServiceHistoryFile reads the first two results by column number, so adding or moving a column in
// those queries means changing its indexes too. Both also have to stay at the positions of
// kVisitsFile and kPartsFile. PaymentsLog feeds two files, split by IsFeesType. The ServiceList
// query has no %d: its records belong to no single car, and the export of another car holds the
// same list.
const TableFile kTableFiles[] = {
    {L"保养维修记录.csv",
     L"select ID,case IsRepairType when 1 then '维修' else '保养' end as 类别,Date as 日期,"
     L"Description as 项目,OrderNo as 单号,Odometer as 里程表,ServiceID as 维修地点,"
     L"Labor as 工时费,Parts as 配件费,Misc as 杂费,Discount as 折扣,Tax as 税,Total as 总计,"
     L"Comments as 备注 from MaintenanceLog where CarID=%d order by Date,ID;",
     {"类别", "日期", "项目", "单号", "里程表", "维修地点", "工时费", "配件费", "杂费", "折扣", "税",
      "总计", "备注"},
     true},
    {L"更换配件记录.csv",
     L"select c.MaintenanceID,m.Date as 日期,case m.IsRepairType when 1 then '维修' else '保养' end as 类别,"
     L"m.Description as 项目,p.PartDesc as 配件名称,p.PartNo as 配件编号,c.Qty as 数量,"
     L"c.Cost as 金额,p.Comments as 配件描述 from ChangedPartsLog c "
     L"join MaintenanceLog m on c.MaintenanceID=m.ID join PartsBook p on c.PartID=p.ID "
     L"where m.CarID=%d order by m.Date,c.ID;",
     {"日期", "类别", "项目", "配件名称", "配件编号", "数量", "金额", "配件描述"},
     true},
    {L"缴费记录.csv",
     L"select Date as 日期,Description as 明细,Cost as 金额,Comments as 备注 from PaymentsLog "
     L"where CarID=%d and IsFeesType=1 order by Date,ID;",
     {"日期", "明细", "金额", "备注"}, false},
    {L"其它开支.csv",
     L"select Date as 日期,Description as 明细,Cost as 金额,Comments as 备注 from PaymentsLog "
     L"where CarID=%d and IsFeesType=0 order by Date,ID;",
     {"日期", "明细", "金额", "备注"}, false},
    {L"定制提醒.csv",
     L"select Description as 提醒,case Type when 1 then '定时' when 2 then '按定制公里' "
     L"else '定时或定制公里数' end as 方式,Date as 日期,Odometer as 里程表,"
     L"case IsFinished when 1 then '是' else '否' end as 结束,Comments as 备注 "
     L"from ReminderList where CarID=%d order by Date,ID;",
     {"提醒", "方式", "日期", "里程表", "结束", "备注"}, false},
    {L"维修中心.csv",
     L"select CompanyName as 厂商名称,ContactName as 联系人,Phone as 联系电话,"
     L"Address as 联系地址,Comments as 备注 from ServiceList order by ID;",
     {"厂商名称", "联系人", "联系电话", "联系地址", "备注"}, false},
    {L"配件手册.csv",
     L"select PartDesc as 配件名称,PartNo as 配件编号,Price as 单价,Comments as 配件描述 "
     L"from PartsBook where CarID=%d order by ID;",
     {"配件名称", "配件编号", "单价", "配件描述"}, false},
};

// The profile's fields with the labels of the profile sheet.
const std::pair<const char*, const char*> kProfileFields[] = {
    {"Maker", "制造商"}, {"Model", "型号"}, {"VIN", "识别码VIN"}, {"Style", "车辆类型"},
    {"TagNumber", "车架号"}, {"ReleaseYear", "车龄"}, {"StartOdometer", "起始里程"},
    {"CurrentOdometer", "当前里程"}, {"BasicComments", "描述"}, {"PaintCode", "车身颜色"},
    {"PaintColor", "车身颜色编码"}, {"InteriorCode", "车内颜色"}, {"InteriorColor", "车内颜色编码"},
    {"IgnitionKeyCode", "钥匙编码"}, {"DoorKey", "门锁类型"}, {"BodyComments", "车身描述"},
    {"EngineCode", "发动机序列号"}, {"EngineSN", "发动机号码"}, {"Displacement", "排放量"},
    {"BlockConfig", "发动机车型"}, {"Cylinder", "汽缸"}, {"BHP", "马力"}, {"Torque", "扭矩"},
    {"FuelSystem", "燃油系统"}, {"Aspiration", "真空助力器"}, {"MaxSpeed", "限速"},
    {"EngineComments", "发动机描述"}, {"TransType", "变速箱类型"}, {"TransCode", "变速箱编码"},
    {"DriveRatio", "驱动桥减速比"}, {"WheelFrontSize", "前轮外胎尺寸"},
    {"WheelRearSize", "后轮外胎尺寸"}, {"TireFrontSize", "前轮内胎尺寸"},
    {"TireRearSize", "后轮内胎尺寸"}, {"FrontPressure", "前轮抗压"}, {"RearPressure", "后轮抗压"},
    {"DrivetrainComments", "传动描述"}, {"PurchaseDate", "购买日期"},
    {"PurchaseOdometer", "购买里程"}, {"PurchasePrice", "购买单价"},
    {"PurchaseAdditionalFee", "额外费用"}, {"PurchaseTax", "税金"}, {"PurchasedFrom", "经销商"},
    {"PurchasePhone", "经销商电话"}, {"PurchaseAddress", "经销商地址"}, {"SalesPerson", "联系人"},
    {"SalesPhone", "联系人电话"}, {"PurchaseComments", "购买描述"}, {"AmountBorrowed", "贷款总额"},
    {"LoanDate", "贷款日期"}, {"InterestRate", "利率"}, {"TermInYears", "贷款年限"},
    {"MonthlyPayment", "月还款"}, {"LenderName", "贷款银行"}, {"LenderAddress", "银行地址"},
    {"LenderPhone", "银行电话"}, {"LoanComments", "贷款描述"}, {"PolicyNo", "保单号"},
    {"Premium", "保费"}, {"InsuranceStartDate", "保险起始日期"},
    {"InsuranceExpiredDate", "保险截止日期"}, {"InsuranceCompany", "保险公司"},
    {"InsuranceAddress", "保险公司地址"}, {"InsurancePhone", "保险公司电话"},
    {"InsuranceAgent", "保险代理人"}, {"InsuranceAgentPhone", "代理人电话"},
    {"InsuranceComments", "保险描述"},
};

// Builds one select from the column names in kProfileFields and pairs the cells with the labels by
// position, so one list decides both the statement and the order of the lines.
std::vector<LabelledValue> ReadProfile(CCarDatabase& database, int carId) {
  std::wstring columns;
  for (const auto& field : kProfileFields) {
    if (!columns.empty()) columns += L",";
    columns += FromUtf8(field.first);
  }
  ResultTable car =
      Read(database, L"select " + columns + FormatText(L" from VehicleInfo where ID=%d;", carId));
  std::vector<LabelledValue> profile;
  int column = 0;
  // If the car has no row the labels are still returned with empty values, and the file keeps its
  // full set of lines.
  for (const auto& field : kProfileFields)
    profile.emplace_back(field.second, car.Rows() > 0 ? Utf8Cell(car, 0, column++) : "");
  return profile;
}

std::string Money(double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.2f", value);
  return text;
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  // Written beside the target and moved over it, so a file is never half there.
  const std::wstring partial = path + L".part";
  // CREATE_ALWAYS overwrites a partial file left by an earlier run, and share mode 0 keeps other
  // programs from opening it while it is being written.
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // The count is compared with the full size, so a short write counts as a failure. So does
  // content too long for a DWORD, whose length the cast would cut.
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // CloseHandle stands first so that it runs even after a failed write. The file must be closed
  // before the move, because the handle shares no access.
  ok = CloseHandle(file) && ok;
  if (ok) ok = MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  // After a failure the partial file goes and a file already at the target path keeps its old
  // content.
  if (!ok) DeleteFileW(partial.c_str());
  return ok;
}

std::wstring PickFolder(HWND owner) {
  BROWSEINFOW browse = {};
  browse.hwndOwner = owner;
  browse.lpszTitle = L"请选择导出记录的文件夹";
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
  // Cancelling yields null; the empty string returned here is what makes RunRecordExport stop
  // without a message.
  if (!chosen) return {};
  // SHGetPathFromIDListW takes no length and expects room for MAX_PATH characters.
  std::wstring folder(MAX_PATH, L'\0');
  bool ok = SHGetPathFromIDListW(chosen, folder.data());
  // The caller owns the item list, so it is freed before the result is tested and both returns are
  // covered.
  CoTaskMemFree(chosen);
  if (!ok) return {};
  // Cuts the string at the terminator. Otherwise the padding zeros would stay in it, and a file
  // name appended later would stand behind the first of them, where Windows no longer reads.
  folder.resize(folder.find(L'\0'));
  return folder;
}

void OpenInBrowser(HWND owner, const std::wstring& path) {
  ShellOpen(owner, path);
}
}  // namespace

CRecordExport::CRecordExport(CCarDatabase& database, int carId)
    : m_database(database), m_carId(carId) {}

// Lists the names in the order WriteTo writes them. A new entry in kTableFiles appears in both by
// itself, but a file added outside that table has to be entered here and in WriteTo.
std::vector<std::wstring> CRecordExport::FileNames() {
  std::vector<std::wstring> names = {kFuelExportFileName};
  for (const TableFile& file : kTableFiles) names.push_back(file.name);
  names.push_back(L"车辆档案.csv");
  names.push_back(kServiceHistoryFileName);
  return names;
}

// Besides returning the text, this sets m_averageConsumption, which ServiceHistoryFile reads. The
// order by date, reading and ID also fixes the sequence in which ComputeConsumption sees the
// fill-ups.
std::string CRecordExport::FuelFile() {
  ResultTable table = Read(m_database, FormatText(
      L"select Date,Odometer,Amount,Price,Cost,FuelInfo,Comments,IsFull from FuelLog "
      L"where CarID=%d order by Date,Odometer,ID;", m_carId));
  // Positions in the select above. Columns kDate to kComments are copied as they are; kFull is
  // turned into a word.
  constexpr int kDate = 0, kReading = 1, kLitres = 2, kComments = 6, kFull = 7;
  std::vector<FillUp> fillUps;
  fillUps.reserve(static_cast<std::size_t>(table.Rows()));
  for (int r = 0; r < table.Rows(); ++r) {
    const char* date = table.Cell(r, kDate);
    // One entry is added per row, even for incomplete records, because the results are later
    // looked up by row number. A NULL date becomes empty text, since a std::string cannot be built
    // from null, and a NULL IsFull counts as a full tank.
    fillUps.push_back(FillUp{date ? date : "", table.Integer(r, kReading), table.Number(r, kLitres),
                             !table.Cell(r, kFull) || table.Integer(r, kFull) != 0});
  }
  Consumption consumption = ComputeConsumption(fillUps);
  m_averageConsumption = AverageConsumption(consumption);
  std::string text = kUtf8Bom;
  // Nine names for nine fields: the seven copied columns, the full-tank word and the consumption.
  text += CsvRecord({"日期", "里程表", "油量", "单价", "金额", "燃油信息", "备注", "加满",
                     "油耗(升/百公里)"});
  for (int r = 0; r < table.Rows(); ++r) {
    const auto row = static_cast<std::size_t>(r);
    for (int c = kDate; c <= kComments; ++c) {
      AppendCell(text, table, r, c);
      // A comma follows the last copied cell too, as two more fields come after it.
      text += ',';
    }
    text += fillUps[row].isFull ? "是," : "否,";
    // Digits, a point or "-": the wide text narrows character by character.
    for (wchar_t c : ConsumptionText(consumption.perFillUp[row])) text += static_cast<char>(c);
    text += "\r\n";
  }
  return text;
}

// Both tables must still have their leading visit ID, which joins the parts to their visits.
// FuelFile has to have run before, or the summary shows the average as it was at construction.
std::string CRecordExport::ServiceHistoryFile(const ResultTable& visits, const ResultTable& parts) {
  ServiceHistory history;
  ResultTable car = Read(
      m_database,
      FormatText(L"select Maker,Model,VIN,TagNumber,PurchaseDate,CurrentOdometer from VehicleInfo "
             L"where ID=%d;", m_carId));
  history.carName = Utf8Cell(car, 0, 0) + " " + Utf8Cell(car, 0, 1);
  history.madeOn = ToUtf8(DateText(Today()));
  history.profile = {{"制造商", Utf8Cell(car, 0, 0)}, {"型号", Utf8Cell(car, 0, 1)},
                     {"识别码VIN", Utf8Cell(car, 0, 2)}, {"车架号", Utf8Cell(car, 0, 3)},
                     {"购买日期", Utf8Cell(car, 0, 4)}, {"当前里程（公里）", Utf8Cell(car, 0, 5)}};

  // The parts of the visits, grouped by visit.
  std::map<int, std::vector<HistoryPart>> partsOfVisit;
  // Column 0 is the visit's ID; columns 1 to 3 repeat the visit's date, kind and description, so
  // the part itself starts at column 4. Within a visit the parts keep the query's order.
  for (int r = 0; r < parts.Rows(); ++r)
    partsOfVisit[parts.Integer(r, 0)].push_back({Utf8Cell(parts, r, 4), Utf8Cell(parts, r, 5),
                                                 Utf8Cell(parts, r, 6), Utf8Cell(parts, r, 7),
                                                 Utf8Cell(parts, r, 8)});
  history.visits.reserve(static_cast<std::size_t>(visits.Rows()));
  for (int r = 0; r < visits.Rows(); ++r) {
    // Columns 1 to 13 follow the first query in kTableFiles; column 0 is used further down to find
    // the parts.
    HistoryVisit visit;
    visit.kind = Utf8Cell(visits, r, 1);
    visit.date = Utf8Cell(visits, r, 2);
    visit.description = Utf8Cell(visits, r, 3);
    visit.orderNo = Utf8Cell(visits, r, 4);
    visit.odometer = Utf8Cell(visits, r, 5);
    visit.service = Utf8Cell(visits, r, 6);
    visit.labor = Utf8Cell(visits, r, 7);
    visit.parts = Utf8Cell(visits, r, 8);
    visit.misc = Utf8Cell(visits, r, 9);
    visit.discount = Utf8Cell(visits, r, 10);
    visit.tax = Utf8Cell(visits, r, 11);
    visit.total = Utf8Cell(visits, r, 12);
    visit.comments = Utf8Cell(visits, r, 13);
    auto found = partsOfVisit.find(visits.Integer(r, 0));
    // A visit without parts keeps an empty list. The parts are moved out of the map, so this
    // relies on a visit ID occurring in one row of the table.
    if (found != partsOfVisit.end()) visit.changedParts = std::move(found->second);
    history.visits.push_back(std::move(visit));
  }

  // One pass over each log. A kind's sum adds the same rows in the same
  // order as a statement of its own would, so the figures are the main
  // window's to the last digit.
  std::wstring sumsQuery = FormatText(
      L"select f.n,f.litres,m.main,m.repair,f.cost,p.other,p.fees from "
      L"(select count(*) as n,sum(Amount) as litres,sum(Cost) as cost from FuelLog "
      L"where CarID=%d) f,"
      L"(select sum(case when IsRepairType=0 then Total end) as main,"
      L"sum(case when IsRepairType=1 then Total end) as repair from MaintenanceLog "
      L"where CarID=%d) m,"
      L"(select sum(case when IsFeesType=0 then Cost end) as other,"
      L"sum(case when IsFeesType=1 then Cost end) as fees from PaymentsLog "
      L"where CarID=%d) p;",
      m_carId, m_carId, m_carId);
  // Each subquery is an aggregate without grouping and gives exactly one row, so the join does
  // too, even for a car without records. A case without else yields NULL for rows of the other
  // kind, and sum skips those.
  ResultTable sums = Read(m_database, sumsQuery);
  // The five money columns are 2 to 6: maintenance, repair, fuel, other expenses and fees. The
  // summary below picks them as kFirstMoney plus 0 to 4.
  constexpr int kCount = 0, kLitres = 1, kFirstMoney = 2, kMoneyColumns = 5;
  char litres[64];
  std::snprintf(litres, sizeof(litres), "%.3f", sums.Number(0, kLitres));
  // Adds the unrounded sums, so the total can differ by a cent from the lines shown: three sums of
  // 0.004 each print 0.00, but together 0.01.
  double overall = 0;
  for (int c = kFirstMoney; c < kFirstMoney + kMoneyColumns; ++c) overall += sums.Number(0, c);
  history.summary = {{"加油次数", Utf8Cell(sums, 0, kCount)},
                     {"加油总量（升）", litres},
                     {"平均油耗（升/百公里）", ToUtf8(ConsumptionText(m_averageConsumption))},
                     {"保养花费（元）", Money(sums.Number(0, kFirstMoney))},
                     {"维修花费（元）", Money(sums.Number(0, kFirstMoney + 1))},
                     {"燃油花费（元）", Money(sums.Number(0, kFirstMoney + 2))},
                     {"其它开支（元）", Money(sums.Number(0, kFirstMoney + 3))},
                     {"缴费（元）", Money(sums.Number(0, kFirstMoney + 4))},
                     {"总计（元）", Money(overall)}};
  return ServiceHistoryHtml(history);
}

bool CRecordExport::WriteTo(const std::wstring& folder, std::wstring& error) {
  std::wstring base = folder;
  // "D:\Cars" gets a backslash while "D:\" stays as it is. An empty folder stays empty, and the
  // names are then relative to the current directory.
  if (!base.empty() && base.back() != L'\\' && base.back() != L'/') base += L'\\';
  // The fuel file first: the service history takes its average from it.
  std::vector<std::pair<std::wstring, std::string>> files;
  files.emplace_back(kFuelExportFileName, FuelFile());
  ResultTable visits, parts;
  for (std::size_t i = 0; i < std::size(kTableFiles); ++i) {
    const TableFile& file = kTableFiles[i];
    ResultTable table = Read(m_database, FormatText(file.query, m_carId));
    files.emplace_back(file.name, CsvOf(table, file.header, file.keyed ? 1 : 0));
    // The move has to come after CsvOf, which still needs the table's rows. It hands the result to
    // the history without a second query.
    if (i == kVisitsFile) visits = std::move(table);
    if (i == kPartsFile) parts = std::move(table);
  }
  std::string profile = kUtf8Bom;
  profile += CsvRecord({"项目", "内容"});
  for (const LabelledValue& field : ReadProfile(m_database, m_carId))
    profile += CsvRecord({field.first, field.second});
  files.emplace_back(L"车辆档案.csv", profile);
  files.emplace_back(kServiceHistoryFileName, ServiceHistoryFile(visits, parts));
  for (const auto& [name, bytes] : files) {
    // Stops at the first failure: files written before it stay in the folder, and later ones are
    // not attempted. The message names the file concerned.
    if (!WriteWhole(base + name, bytes)) {
      error = L"无法写入文件 " + base + name + L"，请检查文件夹是否可写。";
      return false;
    }
  }
  return true;
}

// The two functions in `steps` replace the folder dialog and the opening of the page when they are
// set; otherwise PickFolder and OpenInBrowser are used.
void RunRecordExport(HWND owner, CCarDatabase& database, int carId, const ExportSteps& steps) {
  std::wstring folder = steps.pickFolder ? steps.pickFolder(owner) : PickFolder(owner);
  if (folder.empty()) return;
  std::wstring error;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  bool written = CRecordExport(database, carId).WriteTo(folder, error);
  // Restored before the error message appears, so the wait cursor covers just the export.
  SetCursor(previous);
  if (!written) {
    ShowMessage(owner, error, MB_OK | MB_ICONERROR);
    return;
  }
  std::wstring page = folder;
  // An empty folder has already returned above, so back() has a character to read here. The
  // separator rule has to match WriteTo's, or the page opened would not be the one written.
  if (page.back() != L'\\' && page.back() != L'/') page += L'\\';
  page += kServiceHistoryFileName;
  (steps.open ? steps.open : OpenInBrowser)(owner, page);
}
