/*
 * Edits one visit of a car together with its changed parts. OnInit fills the lookups and, in edit
 * mode 1, loads the stored row; after that, part changes live in m_parts and the money members
 * until Save writes them. ReadForm copies the boxes into the members, while ShowTotal recalculates
 * and writes every member back, so a handler has to read the form before it changes a member or
 * typed text is overwritten. Save stores the visit row before its parts, because a new visit has
 * no ID until its insert has succeeded.
 */
#include "ui/editors/NewDlg.h"

#include <commctrl.h>

#include <cstdio>

#include "res/resource.h"
#include "ui/editors/PartDlg.h"
#include "ui/editors/ReadingField.h"
#include "ui/editors/RecordRules.h"
#include "ui/editors/ReminderButton.h"
#include "win/DataExchange.h"
#include "win/MessageBox.h"

namespace {
constexpr const wchar_t* kRequiredWarning = L"请注意，标有“*”为必填项。";
constexpr double kMaxAmount = 1000000000;

std::wstring Number(int value) { return std::to_wstring(value); }

// An amount as an SQL text literal with two decimals: 12.5 becomes '12.50'. Being made from a
// number, it can go straight into a statement, whereas typed text is bound to a placeholder.
std::wstring QuotedMoney(double value) { return L"'" + FormatFixed(value, 2) + L"'"; }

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
    // The order has to match the cells array in Show, which fills the cells by column index. The
    // ID column has width 0, so it is there but not visible.
    const Column columns[] = {{L"ID", 0, LVCFMT_LEFT},       {L"数量", 60, LVCFMT_RIGHT},
                              {L"零件名称", 90, LVCFMT_LEFT}, {L"零件序列号", 100, LVCFMT_LEFT},
                              {L"金额", 80, LVCFMT_LEFT},     {L"备注", 100, LVCFMT_LEFT}};
    int index = 0;
    for (const Column& column : columns) {
      LVCOLUMNW lvc = {};
      lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      lvc.fmt = column.format;
      lvc.cx = column.width;
      lvc.pszText = const_cast<wchar_t*>(column.caption);
      SendMessageW(m_list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                   reinterpret_cast<LPARAM>(&lvc));
    }
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  }

  // Rebuilds the whole list, asking for entry n at index n. RemoveChangedPart depends on this, as
  // it hands the selected row's index straight to m_parts.
  void Show(const std::vector<ChangedPart>& rows) const {
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const ChangedPart& part = rows[row];
      const std::wstring cells[] = {Number(part.id), Number(part.quantity), part.name,
                                    part.number,      part.cost,              part.comments};
      LVITEMW item = {};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(row);
      item.pszText = const_cast<wchar_t*>(cells[0].c_str());
      int at = static_cast<int>(SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
      // Column 0 got its text with the insert; a list view takes the other columns only as
      // subitems of a row that already exists.
      for (int column = 1; column < 6; ++column) {
        LVITEMW cell = {};
        cell.iSubItem = column;
        cell.pszText = const_cast<wchar_t*>(cells[column].c_str());
        SendMessageW(m_list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&cell));
      }
    }
  }

  // The first selected row, or -1.
  int Selected() const {
    return static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }

 private:
  HWND m_list;
};

}  // namespace

CMaintenanceDlg::CMaintenanceDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_MAINTENANCE, owner), m_database(database), m_date(Today()) {}

// Repair type 1 is a repair, any other value is maintenance. OnInit reads the descriptions under
// this code and StoreNames adds them under it, so a new name turns up again for the same kind of
// visit.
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
  // A typed 17 is out of range and refused, but the member keeps it. When the box loses the focus,
  // RecomputeTotal carries on regardless, and ShowTotal turns the 17 into 0.17 and writes that
  // back into the box.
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
  // The car's current reading is the starting value; in edit mode LoadRecord replaces it with the
  // visit's own unless that is NULL.
  ResultTable odometer = m_database.Query(L"select CurrentOdometer from VehicleInfo where ID=" +
                                          Number(m_carId) + L";");
  if (odometer.Rows() > 0) m_odometerText = odometer.Text(0, 0);
  PartsListView(Item(IDC_MAINT_PART_LIST)).CreateColumns();
  m_partsList.Attach(Item(IDC_MAINT_PART_LIST));
  // Stays disabled until OnNotify sees a click that leaves a row selected.
  EnableWindow(Item(IDC_MAINT_REMOVE_PART), FALSE);
  if (m_editMode == 1) {
    LoadRecord();
    LoadChangedParts();
  }
  UpdateData(false);
  return true;
}

// Expects the ID in column 0 and the name in column 1. The name also goes into names, which Save
// searches to tell a new name from a known one. The ID is attached at the index CB_ADDSTRING
// returns, since a sorted combo box may not append; a negative index means the entry was not
// added.
void CMaintenanceDlg::FillLookup(int comboId, const ResultTable& rows,
                                 std::vector<std::wstring>& names) {
  HWND combo = Item(comboId);
  for (int row = 0; row < rows.Rows(); ++row) {
    names.push_back(rows.Text(row, 1));
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names.back().c_str()));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), rows.Integer(row, 0));
  }
}

void CMaintenanceDlg::LoadRecord() {
  ResultTable record = m_database.Query(
      L"select ID,Description,Date,OrderNo,Odometer,serviceID,Comments,Labor,Parts,\t\t\t\t"
      L"Misc,Discount,Tax,Total from Maintenancelog where ID =" + Number(m_recordId));
  if (record.Rows() < 1) return;
  // A value the record does not hold (NULL) leaves the form's starting value.
  auto text = [&record](int column, std::wstring& member) {
    if (record.Cell(0, column)) member = record.Text(0, column);
  };
  auto number = [&record](int column, double& member) {
    if (record.Cell(0, column)) member = record.Number(0, column);
  };
  // The indexes follow the select list, with ID at 0. Parts (8) comes before Misc (9), and Misc is
  // the "other" amount.
  text(1, m_description);
  ParseDateText(record.Text(0, 2), m_date);
  text(3, m_orderNo);
  text(4, m_odometerText);
  text(5, m_service);
  text(6, m_comments);
  number(7, m_costs.labour);
  number(8, m_costs.parts);
  number(9, m_costs.other);
  number(10, m_costs.discount);
  number(11, m_costs.taxRate);
  // The stored total is shown as it is. It is recalculated only once a money box loses the focus,
  // a part is added or removed, or the visit is saved.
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
    // For a loaded part the id is the ChangedPartsLog row, which StoreChangedParts needs for its
    // delete. For a part added in AddChangedPart it is the PartsBook ID, which becomes PartID in
    // the insert. The loaded flag marks the difference.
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
  // A click on the empty area also sends NM_CLICK, hence the check for a selected row. The button
  // is not disabled when the selection goes away, so RemoveChangedPart checks again.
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

// VisitTotal normalizes the tax rate for itself; doing it here as well makes the box and the
// stored Tax column hold the fraction. The final UpdateData writes all fields, not just the total.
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
  // Comes first because ShowTotal later writes all members back and would undo whatever was typed
  // but not yet read.
  if (!ReadForm()) return;
  CPartSelectDlg picker(Handle(), m_database);
  picker.SetCarID(m_carId);
  picker.DoModal();
  // The picker ends with the cancel result even after a pick, so the part ID is what tells the two
  // apart.
  if (picker.GetPartID() == -1) return;
  int quantity = LeadingInteger(picker.GetQuantity());
  // This is the cost of the whole quantity, not the unit price: 3 pieces at 12.50 arrive as
  // "37.50", and that sum is added to the parts amount below.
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
    ShowMessage(Handle(), L"请选择要删除的记录", MB_OK | MB_ICONWARNING);
    EnableWindow(Item(IDC_MAINT_REMOVE_PART), FALSE);
    return;
  }
  if (ShowMessage(Handle(), L"确定要删除吗？", MB_YESNO | MB_ICONWARNING) != IDYES) return;
  ChangedPart removed = m_parts.Remove(static_cast<std::size_t>(selected));
  // With 50 in the parts box, removing a part of 37.50 leaves 12.50; with 20 typed there by hand
  // it leaves 0, not -17.50. The database row stays until Save.
  m_costs.parts = PartsAfterRemoval(m_costs.parts, LeadingNumber(removed.cost));
  ShowTotal();
  ShowParts();
}

void CMaintenanceDlg::Save() {
  if (!ReadForm()) return;
  // Blanks are removed before the check, so a name made only of blanks counts as missing.
  std::wstring description = StoredName(m_description);
  std::wstring service = StoredName(m_service);
  if (description.empty() || service.empty()) {
    ShowMessage(Handle(), kRequiredWarning, MB_OK | MB_ICONWARNING);
    return;
  }
  // "Oil Change" matches a stored "oilchange", so no second entry is made. The visit row gets the
  // name without blanks, while StoreNames adds a new name to its list as it was typed.
  bool newDescription = FindName(m_descriptionNames, m_description) < 0;
  bool newService = FindName(m_serviceNames, m_service) < 0;
  // The total follows the form as it is now, even when no money box lost the
  // focus since the last change (Enter saves from inside a box).
  ShowTotal();
  int odometer = 0;
  ParseReading(m_odometerText, odometer);  // the exchange refused a reading that does not fit
  if (!StoreVisit(description, service, odometer)) return;  // the form keeps what was typed
  m_enteredOdometer = odometer;
  // Has to follow StoreVisit, which has already taken the visit's ID: the inserts made here would
  // change the last insert ID.
  StoreNames(newDescription, newService);
  StoreChangedParts();
  EndDialog(IDCANCEL);
}

bool CMaintenanceDlg::StoreVisit(const std::wstring& description, const std::wstring& service,
                                 int odometer) {
  // Bound to the question marks in this order, so both statements below must name Description,
  // OrderNo, ServiceID and Comments in the same sequence.
  std::vector<std::wstring> texts = {description, m_orderNo, service, m_comments};
  if (m_editMode != 0) {
    std::wstring moneyColumns = L"Labor=" + QuotedMoney(m_costs.labour) +
                                L",Parts=" + QuotedMoney(m_costs.parts) +
                                L",Misc=" + QuotedMoney(m_costs.other) +
                                L",Discount=" + QuotedMoney(m_costs.discount) +
                                L",Tax=" + QuotedMoney(m_costs.taxRate) +
                                L",Total=" + QuotedMoney(m_total);
    // CarID and IsRepairType are not set here, so an edited visit keeps its car and its kind.
    return m_database.Execute(L"update MaintenanceLog set Description=?,Date='" + DateText(m_date) +
                                  L"',OrderNo=?,Odometer=" + Number(odometer) +
                                  L",ServiceID=?,Comments=?," + moneyColumns +
                                  L" where ID=" + Number(m_recordId) + L";",
                              texts);
  }
  // The values must keep the order of the insert's column list: Labor, Parts, Misc, Discount, Tax,
  // Total.
  std::wstring money = QuotedMoney(m_costs.labour) + L"," + QuotedMoney(m_costs.parts) + L"," +
                       QuotedMoney(m_costs.other) + L"," + QuotedMoney(m_costs.discount) + L"," +
                       QuotedMoney(m_costs.taxRate) + L"," + QuotedMoney(m_total);
  bool stored = m_database.Execute(
      L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,OrderNo,Odometer,ServiceID,"
      L"Comments,Labor,Parts,Misc,Discount,Tax,Total) values (" + Number(m_carId) + L"," +
          Number(m_repairType) + L",?,'" + DateText(m_date) + L"',?," + Number(odometer) +
          L",?,?," + money + L");",
      texts);
  // The new visit's ID comes from the insert's own connection, and only from
  // an insert that was stored.
  if (stored) m_recordId = static_cast<int>(m_database.LastInsertID());
  return stored;
}

void CMaintenanceDlg::StoreNames(bool newDescription, bool newService) {
  if (newService) {
    if (m_database.Execute(L"insert into ServiceList (CompanyName) values (?);", {m_service}))
      m_serviceNames.push_back(m_service);
  }
  if (newDescription) {
    if (m_database.Execute(std::wstring(L"insert into Category (CatID,Description) values ('") +
                               CategoryCode() + L"',?);",
                           {m_description}))
      m_descriptionNames.push_back(m_description);
  }
}

void CMaintenanceDlg::StoreChangedParts() {
  // A new visit has loaded no parts, so there is nothing to delete for it.
  if (m_editMode != 0) {
    for (int id : m_parts.RemovedLoaded())
      m_database.Execute(L"delete from ChangedPartsLog where ID=" + Number(id) + L";");
  }
  for (const ChangedPart& part : m_parts.ToInsert()) {
    // The fixed text and three integers of full width take 108 characters, which leaves 51 for the
    // cost before the terminator. A longer column list or another value needs a larger buffer.
    wchar_t statement[160] = {};
    std::swprintf(statement, 160,
                  L"INSERT INTO ChangedPartsLog (MaintenanceID,PartID,Qty,Cost) VALUES (%d,%d,%d,'%.2f');",
                  m_recordId, part.id, part.quantity, LeadingNumber(part.cost));
    m_database.Execute(statement);
  }
}
