#include "ui/editors/MaintenanceDlg.h"

#include <commctrl.h>

#include <cmath>

#include "res/resource.h"
#include "ui/editors/PartSelectDlg.h"
#include "ui/editors/ReadingField.h"
#include "ui/editors/RecordRules.h"
#include "win/Date.h"
#include "ui/editors/ReminderButton.h"
#include "win/ComboBox.h"
#include "win/DataExchange.h"
#include "win/ListView.h"
#include "win/MessageBox.h"

namespace {
constexpr const wchar_t* kRequiredWarning = L"请注意，标有“*”为必填项。";
constexpr double kMaxAmount = 1000000000;

std::wstring Number(int value) { return std::to_wstring(value); }

std::wstring QuotedMoney(double value) { return L"'" + FormatFixed(value, 2) + L"'"; }
// Tax rate and discount keep every digit typed: 0.175 stored as 0.18 would
// give the reopened visit another total.
std::wstring QuotedFactor(double value) { return L"'" + FormatShortest(value) + L"'"; }

// The changed-parts list as the user sees it. All list-view calls of the
// editor are here, so another list control replaces only this class.
class PartsListView {
 public:
  explicit PartsListView(HWND list) : m_list(list) {}

  void CreateColumns() const {
    struct Column {
      const wchar_t* caption;
      int width;
      int format;
    };
    const Column columns[] = {{L"ID", 0, LVCFMT_LEFT},       {L"数量", 60, LVCFMT_RIGHT},
                              {L"零件名称", 90, LVCFMT_LEFT}, {L"零件序列号", 100, LVCFMT_LEFT},
                              {L"金额", 80, LVCFMT_LEFT},     {L"备注", 100, LVCFMT_LEFT}};
    int index = 0;
    for (const Column& column : columns)
      ListInsertColumn(m_list, index++, column.caption, column.width, column.format);
    ListSelectFullRows(m_list);
  }

  void Show(const std::vector<ChangedPart>& rows) const {
    ListClear(m_list);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const ChangedPart& part = rows[row];
      ListInsertRow(m_list, static_cast<int>(row),
                    {Number(part.id), Number(part.quantity), part.name, part.number, part.cost,
                     part.comments},
                    part.key);
    }
  }

  // The first selected row, or -1.
  int Selected() const { return ListSelection(m_list); }

  // The key of the part a row shows; a sort moves rows, never their keys.
  int KeyAt(int row) const { return static_cast<int>(ListRowData(m_list, row, 0)); }

 private:
  HWND m_list;
};

}  // namespace

CMaintenanceDlg::CMaintenanceDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_MAINTENANCE, owner), m_database(database), m_date(Today()) {}

const wchar_t* CMaintenanceDlg::CategoryCode() const {
  return m_repairType == 1 ? L"repair" : L"maintenance";
}

void CMaintenanceDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_MAINT_SERVICE, m_service, kNameBytes);
  dx.Text(IDC_MAINT_COMMENTS, m_comments, kCommentsBytes);
  dx.Text(IDC_MAINT_ORDER, m_orderNo, kNameBytes);
  RefuseUnfitReading(dx, Handle(), IDC_MAINT_ODOMETER);
  dx.Text(IDC_MAINT_ODOMETER, m_odometerText);
  dx.Text(IDC_MAINT_DESCRIPTION, m_description, kNameBytes);
  dx.Date(IDC_MAINT_DATE, m_date);
  dx.Double(IDC_MAINT_LABOUR, m_costs.labour, 0, kMaxAmount);
  dx.Double(IDC_MAINT_OTHER, m_costs.other, 0, kMaxAmount);
  dx.Double(IDC_MAINT_PARTS, m_costs.parts, 0, kMaxAmount);
  dx.Double(IDC_MAINT_TAX, m_costs.taxRate, 0, 1);
  dx.Double(IDC_MAINT_TOTAL, m_total, 0, kMaxAmount);
  dx.Double(IDC_MAINT_DISCOUNT, m_costs.discount, 0, 10);
}

bool CMaintenanceDlg::OnInit() {
  UpdateData(false);
  FillLookup(IDC_MAINT_DESCRIPTION,
             m_database.Query(std::wstring(L"select ID,Description from Category where CatID='") +
                              CategoryCode() + L"';"),
             m_descriptionNames);
  FillLookup(IDC_MAINT_SERVICE, m_database.Query(L"select ID,CompanyName from ServiceList;"),
             m_serviceNames);
  ResultTable odometer = m_database.Query(L"select CurrentOdometer from VehicleInfo where ID=" +
                                          Number(m_carId) + L";");
  if (odometer.Rows() > 0) m_odometerText = odometer.Text(0, 0);
  PartsListView(Item(IDC_MAINT_PART_LIST)).CreateColumns();
  m_partsList.Attach(Item(IDC_MAINT_PART_LIST));
  m_partsList.GetHeaderCtrl().LoadPictures({IDB_HEADER_BACK, IDB_HEADER_UP, IDB_HEADER_DOWN});
  EnableWindow(Item(IDC_MAINT_REMOVE_PART), FALSE);
  if (m_editMode == EditMode::Modify) {
    LoadRecord();
    LoadChangedParts();
  }
  UpdateData(false);
  return true;
}

void CMaintenanceDlg::FillLookup(int comboId, const ResultTable& rows,
                                 std::vector<std::wstring>& names) {
  HWND combo = Item(comboId);
  for (int row = 0; row < rows.Rows(); ++row) {
    names.push_back(rows.Text(row, 1));
    ComboAdd(combo, names.back(), rows.Integer(row, 0));
  }
}

void CMaintenanceDlg::LoadRecord() {
  ResultTable record = m_database.Query(
      L"select ID,Description,Date,OrderNo,Odometer,serviceID,Comments,Labor,Parts,\t\t\t\t"
      L"Misc,Discount,Tax,Total from Maintenancelog where ID =" + Number(m_recordId));
  if (record.Rows() < 1) return;
  // A value the record does not hold (NULL) leaves the form's starting
  // value; so does a figure that is no finite number ("1e999" in a damaged
  // or foreign file), which the form could neither show nor compute with:
  // no discount (10), no tax, no money.
  auto text = [&record](int column, std::wstring& member) {
    if (record.Cell(0, column)) member = record.Text(0, column);
  };
  auto number = [&record](int column, double& member) {
    if (!record.Cell(0, column)) return;
    double value = record.Number(0, column);
    if (std::isfinite(value)) member = value;
  };
  text(1, m_description);
  m_date = ParseDate(record.Text(0, 2), DateTail::Allowed).value_or(m_date);
  text(3, m_orderNo);
  text(4, m_odometerText);
  text(5, m_service);
  text(6, m_comments);
  number(7, m_costs.labour);
  number(8, m_costs.parts);
  number(9, m_costs.other);
  number(10, m_costs.discount);
  number(11, m_costs.taxRate);
  number(12, m_total);
}

void CMaintenanceDlg::LoadChangedParts() {
  ResultTable rows = m_database.Query(
      L"select ChangedPartsLog.ID,ChangedPartsLog.Qty,PartsBook.PartDesc,\t\t\t\t"
      L"PartsBook.PartNo,ChangedPartsLog.Cost,PartsBook.Comments from ChangedPartsLog,\t\t\t\t"
      L"PartsBook where PartsBook.ID=ChangedPartsLog.PartID and \t\t\t\t"
      L"ChangedPartsLog.MaintenanceID=" + Number(m_recordId) + L";");
  for (int row = 0; row < rows.Rows(); ++row) {
    ChangedPart part;
    part.id = rows.Integer(row, 0);
    part.quantity = rows.Integer(row, 1);
    part.name = rows.Text(row, 2);
    part.number = rows.Text(row, 3);
    part.cost = FormatFixed(rows.Number(row, 4), 2);
    part.comments = rows.Text(row, 5);
    part.loaded = true;
    m_parts.AddAtTop(std::move(part));
  }
  ShowParts();
}

void CMaintenanceDlg::ShowParts() { PartsListView(Item(IDC_MAINT_PART_LIST)).Show(m_parts.Rows()); }

bool CMaintenanceDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_MAINT_LABOUR:
    case IDC_MAINT_PARTS:
    case IDC_MAINT_OTHER:
    case IDC_MAINT_DISCOUNT:
    case IDC_MAINT_TAX:
      if (code == EN_KILLFOCUS) RecomputeTotal();
      return true;
    case IDC_MAINT_SAVE:
      if (code == BN_CLICKED) Save();
      return true;
    case IDC_MAINT_ADD_PART:
      if (code == BN_CLICKED) AddChangedPart();
      return true;
    case IDC_MAINT_REMOVE_PART:
      if (code == BN_CLICKED) RemoveChangedPart();
      return true;
    case IDC_MAINT_REMINDER:
      if (code == BN_CLICKED) OpenReminderEditor(Handle(), m_database, m_carId);
      return true;
    default:
      return CDialog::OnCommand(id, code);
  }
}

LRESULT CMaintenanceDlg::OnNotify(NMHDR& header) {
  LRESULT result = 0;
  if (header.idFrom == IDC_MAINT_PART_LIST && m_partsList.OnNotify(header, result)) return result;
  if (header.idFrom == IDC_MAINT_PART_LIST && header.code == NM_CLICK &&
      PartsListView(header.hwndFrom).Selected() >= 0)
    EnableWindow(Item(IDC_MAINT_REMOVE_PART), TRUE);
  return 0;
}

bool CMaintenanceDlg::ReadForm() {
  // A refused field's prompt takes the focus from a money box; that is no
  // edit of the box and must not start another read.
  m_reading = true;
  bool read = UpdateData(true);
  m_reading = false;
  return read;
}

void CMaintenanceDlg::ShowTotal() {
  m_costs.taxRate = NormalizedTaxRate(m_costs.taxRate);
  m_total = VisitTotal(m_costs);
  UpdateData(false);
}

void CMaintenanceDlg::RecomputeTotal() {
  // Closing hides the form before it goes, which takes the focus from a box.
  if (m_reading || IsEnded() || !IsWindowVisible(Handle())) return;
  // A refused box keeps the value it had (or, out of range, the value typed).
  ReadForm();
  ShowTotal();
}

void CMaintenanceDlg::AddChangedPart() {
  if (!ReadForm()) return;
  CPartSelectDlg picker(Handle(), m_database);
  picker.SetCarID(m_carId);
  picker.DoModal();
  if (picker.GetPartID() == -1) return;
  int quantity = LeadingInteger(picker.GetQuantity());
  double cost = LeadingNumber(picker.GetCost());
  ResultTable found = m_database.Query(L"select ID,PartDesc,PartNo,Comments from PartsBook where ID=" +
                                       Number(picker.GetPartID()) + L";");
  ChangedPart part;
  part.id = found.Rows() > 0 ? found.Integer(0, 0) : picker.GetPartID();
  part.quantity = quantity;
  part.name = found.Text(0, 1);
  part.number = found.Text(0, 2);
  part.cost = FormatFixed(cost, 2);
  part.comments = found.Text(0, 3);
  m_parts.AddAtTop(std::move(part));
  ShowParts();
  m_costs.parts += cost;
  ShowTotal();
}

void CMaintenanceDlg::RemoveChangedPart() {
  if (!ReadForm()) return;
  PartsListView list(Item(IDC_MAINT_PART_LIST));
  int selected = list.Selected();
  if (selected < 0) {
    // No caption of its own, as the fuel form's warning.
    ShowMessageCaption(Handle(), L"请选择要删除的记录", L"", MB_OK | MB_ICONWARNING);
    EnableWindow(Item(IDC_MAINT_REMOVE_PART), FALSE);
    return;
  }
  if (ShowMessage(Handle(), L"确定要删除吗？", MB_YESNO | MB_ICONWARNING) != IDYES) return;
  ChangedPart removed = m_parts.RemoveKey(list.KeyAt(selected));
  m_costs.parts = PartsAfterRemoval(m_costs.parts, LeadingNumber(removed.cost));
  ShowTotal();
  ShowParts();
}

void CMaintenanceDlg::Save() {
  if (!ReadForm()) return;
  std::wstring description = StoredName(m_description);
  std::wstring service = StoredName(m_service);
  if (description.empty() || service.empty()) {
    ShowMessage(Handle(), kRequiredWarning, MB_OK | MB_ICONWARNING);
    return;
  }
  bool newDescription = FindName(m_descriptionNames, m_description) < 0;
  bool newService = FindName(m_serviceNames, m_service) < 0;
  // The total follows the form as it is now, even when no money box lost the
  // focus since the last change (Enter saves from inside a box); read again,
  // it meets the same bound whether the form is saved by Enter or by "保 存".
  ShowTotal();
  if (!ReadForm()) return;
  int odometer = 0;
  ParseReading(m_odometerText, odometer);  // the exchange refused a reading that does not fit
  int visitId = m_recordId;
  // The visit, its new names and its parts are stored together or not at
  // all; a failure has shown SQLite's message and the form keeps what was typed.
  bool stored = m_database.ExecuteTogether([&](CCarDatabase::Transaction& transaction) {
    return StoreVisit(transaction, description, service, odometer, visitId) &&
           StoreNames(transaction, newDescription, newService) &&
           StoreChangedParts(transaction, visitId);
  });
  if (!stored) return;
  m_recordId = visitId;
  m_enteredOdometer = odometer;
  if (newService) m_serviceNames.push_back(m_service);
  if (newDescription) m_descriptionNames.push_back(m_description);
  EndDialog(IDCANCEL);
}

bool CMaintenanceDlg::StoreVisit(CCarDatabase::Transaction& transaction,
                                 const std::wstring& description, const std::wstring& service,
                                 int odometer, int& visitId) {
  std::vector<std::wstring> texts = {description, m_orderNo, service, m_comments};
  if (m_editMode == EditMode::Modify) {
    std::wstring moneyColumns = L"Labor=" + QuotedMoney(m_costs.labour) +
                                L",Parts=" + QuotedMoney(m_costs.parts) +
                                L",Misc=" + QuotedMoney(m_costs.other) +
                                L",Discount=" + QuotedFactor(m_costs.discount) +
                                L",Tax=" + QuotedFactor(m_costs.taxRate) +
                                L",Total=" + QuotedMoney(m_total);
    return transaction.Execute(L"update MaintenanceLog set Description=?,Date='" +
                                   DateText(m_date) + L"',OrderNo=?,Odometer=" + Number(odometer) +
                                   L",ServiceID=?,Comments=?," + moneyColumns + L" where ID=" +
                                   Number(m_recordId) + L";",
                               texts);
  }
  std::wstring money = QuotedMoney(m_costs.labour) + L"," + QuotedMoney(m_costs.parts) + L"," +
                       QuotedMoney(m_costs.other) + L"," + QuotedFactor(m_costs.discount) + L"," +
                       QuotedFactor(m_costs.taxRate) + L"," + QuotedMoney(m_total);
  if (!transaction.Execute(
          L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,OrderNo,Odometer,"
          L"ServiceID,Comments,Labor,Parts,Misc,Discount,Tax,Total) values (" + Number(m_carId) +
              L"," + Number(m_repairType) + L",?,'" + DateText(m_date) + L"',?," +
              Number(odometer) + L",?,?," + money + L");",
          texts))
    return false;
  // The new visit's ID, for its parts, from this transaction's own insert.
  visitId = static_cast<int>(transaction.LastInsertID());
  return true;
}

bool CMaintenanceDlg::StoreNames(CCarDatabase::Transaction& transaction, bool newDescription,
                                 bool newService) {
  if (newService &&
      !transaction.Execute(L"insert into ServiceList (CompanyName) values (?);", {m_service}))
    return false;
  return !newDescription ||
         transaction.Execute(std::wstring(L"insert into Category (CatID,Description) values ('") +
                                 CategoryCode() + L"',?);",
                             {m_description});
}

bool CMaintenanceDlg::StoreChangedParts(CCarDatabase::Transaction& transaction, int visitId) {
  if (m_editMode == EditMode::Modify) {
    for (int id : m_parts.RemovedLoaded())
      if (!transaction.Execute(L"delete from ChangedPartsLog where ID=" + Number(id) + L";"))
        return false;
  }
  for (const ChangedPart& part : m_parts.ToInsert()) {
    if (!transaction.Execute(
            L"insert into ChangedPartsLog (MaintenanceID,PartID,Qty,Cost) values (" +
            Number(visitId) + L"," + Number(part.id) + L"," + Number(part.quantity) + L"," +
            QuotedMoney(LeadingNumber(part.cost)) + L");"))
      return false;
  }
  return true;
}
