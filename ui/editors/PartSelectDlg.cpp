/*
 * Lets the user choose a part of the car's book, adjust its quantity and price, and take the
 * result back to the caller. Every change of selection goes through ShowSelectedPart, which
 * reloads the fields from PartsBook; Pick then freezes the quantity and cost for the getters.
 * Since m_partId already follows the selection while the form is open, OnCancel has to reset it.
 */
#include "ui/editors/PartSelectDlg.h"

#include "res/resource.h"
#include "ui/editors/MaintenanceRules.h"
#include "ui/editors/PartInfoDlg.h"
#include "ui/editors/ReminderButton.h"
#include "win/ComboBox.h"
#include "win/DataExchange.h"
#include "win/NumberText.h"
#include "win/Strings.h"

CPartSelectDlg::CPartSelectDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_PART_SELECT, owner), m_database(database) {}

bool CPartSelectDlg::OnInit() {
  LoadParts();
  return true;
}

void CPartSelectDlg::DoDataExchange(CDataExchange& dx) {
  // The name list only selects: its selection is the part, so it is read, never written.
  if (dx.Saving() && !dx.Failed()) m_selectedName = WindowText(Item(IDC_PICK_NAME));
  dx.Text(IDC_PICK_QUANTITY, m_quantity);
  dx.Text(IDC_PICK_COMMENTS, m_comments, kCommentsBytes);
  dx.Text(IDC_PICK_NUMBER, m_partNo);
  dx.Float(IDC_PICK_PRICE, m_unitPrice, 0.0f, 1000000000.0f);
}

bool CPartSelectDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_PICK_NAME:
      if (code == CBN_SELCHANGE) ShowSelectedPart();
      return true;
    case IDC_PICK_SAVE:
      if (code == BN_CLICKED) Pick();
      return true;
    case IDC_PICK_NEW:
      if (code == BN_CLICKED) AddPart();
      return true;
    case IDC_PICK_REMINDER:
      if (code == BN_CLICKED) OpenReminderEditor(Handle(), m_database, m_carId);
      return true;
    default:
      return CDialog::OnCommand(id, code);
  }
}

void CPartSelectDlg::LoadParts(int selectId) {
  UpdateData(false);
  HWND names = Item(IDC_PICK_NAME);
  ComboClear(names);
  ResultTable parts =
      m_database.Query(L"select ID,PartDesc from PartsBook where CarID=" + std::to_wstring(m_carId) + L";");
  // The part's ID travels as the entry's data, so parts with the same name stay distinct.
  for (int row = 0; row < parts.Rows(); ++row) ComboAdd(names, parts.Text(row, 1), parts.Integer(row, 0));
  if (parts.Rows() == 0) return;
  // The part asked for, found by its ID; else the last entry.
  int select = selectId >= 0 ? ComboFindData(names, selectId) : -1;
  ComboSelect(names, select >= 0 ? select : ComboCount(names) - 1);
  // Selecting an entry from code sends no CBN_SELCHANGE, so the fields must be refreshed by hand.
  ShowSelectedPart();
}

int CPartSelectDlg::SelectedPartID() const {
  HWND names = Item(IDC_PICK_NAME);
  return static_cast<int>(ComboSelectedData(names, -1));
}

// Overwrites whatever was typed for the previous part: the quantity returns to 1 and the price to
// the book's.
void CPartSelectDlg::ShowSelectedPart() {
  m_partId = SelectedPartID();
  if (m_partId < 0) return;
  ResultTable part = m_database.Query(L"select PartNo,Price,Comments from PartsBook where ID=" +
                                      std::to_wstring(m_partId) + L";");
  if (part.Rows() < 1) return;
  m_partNo = part.Text(0, 0);
  m_unitPrice = ClampedFloat(part.Number(0, 1));
  m_quantity = L"1";
  m_comments = part.Text(0, 2);
  UpdateData(false);
}

void CPartSelectDlg::Pick() {
  if (!UpdateData(true)) return;
  // Gives -1 when no entry is selected, which the caller treats as nothing picked.
  m_partId = SelectedPartID();
  m_pickedQuantity = m_quantity;
  // Quantity "3" at a unit price of 12.5 gives "37.50", the cost of all pieces.
  m_pickedCost = PartCost(m_quantity, m_unitPrice);
  UpdateData(false);
  EndDialog(IDCANCEL);
}

void CPartSelectDlg::AddPart() {
  CPartInfoDlg entry(Handle(), m_database);
  entry.SetEditMode(EditMode::Add);
  entry.SetCarID(m_carId);
  entry.DoModal();
  // Nothing added (closed, or the save failed): the user's choice stays as it is.
  if (entry.GetAddedID() < 0) return;
  LoadParts(entry.GetAddedID());
}

void CPartSelectDlg::OnCancel() {
  // Without this the part last shown would count as picked, because ShowSelectedPart has already
  // stored its ID.
  m_partId = -1;
  EndDialog(IDCANCEL);
}
