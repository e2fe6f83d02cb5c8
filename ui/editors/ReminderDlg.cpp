/*
 * Lets the user add or change one row of ReminderList. OnInit fills the description list, takes
 * its starting values from the stored reminder or from the car's current odometer, and shows them.
 * A click on a type button goes through ChooseType, which reads the form, adjusts the kilometres
 * and shows the form again. Save reads the form, checks it and runs an insert or an update. Mode,
 * record and car have to be set before DoModal, since OnInit uses them.
 */
#include "ui/editors/ReminderDlg.h"

#include "res/resource.h"
#include "ui/editors/ReadingField.h"
#include "ui/editors/RecordRules.h"
#include "win/Date.h"
#include "win/Format.h"
#include "win/ComboBox.h"
#include "win/DataExchange.h"
#include "win/MessageBox.h"

namespace {
constexpr int kTextLimit = 128;  // bytes of GBK, description and details

// Indexed by m_type, which is also the stored Type value, so the order has to stay: 0 either, 1
// date, 2 kilometres.
constexpr int kTypeButtons[] = {IDC_REMINDER_DATE_OR_KM, IDC_REMINDER_BY_DATE,
                                IDC_REMINDER_BY_KM};

// FormatText fills the number and date codes, Execute the two question marks. Both statements name
// Description before Comments, so one parameter list serves them.
constexpr const wchar_t* kInsert =
    L"insert into ReminderList (CarID,Description,Type,Odometer,Date,IsFinished,Comments) "
    L"values (%d,?,%d,%d,'%ls',%d,?);";
constexpr const wchar_t* kUpdate =
    L"update ReminderList set Description=?,Type=%d,Odometer=%d,Date='%ls',IsFinished=%d,"
    L"Comments=? where ID=%d;";
}  // namespace

CReminderDlg::CReminderDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_REMINDER, owner), m_database(database) {}

void CReminderDlg::DoDataExchange(CDataExchange& dx) {
  dx.Check(IDC_REMINDER_FINISHED, m_finished);
  dx.Text(IDC_REMINDER_DESCRIPTION, m_description, kTextLimit);
  dx.Date(IDC_REMINDER_DATE, m_date);
  dx.Text(IDC_REMINDER_DETAILS, m_details, kTextLimit);
  // Has to stand before the Int line: it tests the box's raw text, where too many digits can still
  // be seen.
  RefuseUnfitReading(dx, Handle(), IDC_REMINDER_KILOMETRES);
  dx.Int(IDC_REMINDER_KILOMETRES, m_kilometres, 0, kMaxOdometer);
}

bool CReminderDlg::OnInit() {
  FillDescriptions();
  if (m_editMode != EditMode::Modify || m_recordId < 0) {
    ResultTable car = m_database.Query(
        FormatText(L"select CurrentOdometer from VehicleInfo where ID=%d;", m_carId));
    m_referenceOdometer = car.Integer(0, 0);
    m_kilometres = m_referenceOdometer;
    m_type = 0;
  } else {
    LoadReminder();
  }
  ShowType();
  UpdateData(false);
  return true;
}

void CReminderDlg::FillDescriptions() {
  HWND list = Item(IDC_REMINDER_DESCRIPTION);
  ResultTable categories = m_database.Query(L"select * from Category where CatID<>'Part';");
  for (int row = 0; row < categories.Rows(); ++row) {
    // Read by position: column 0 is the ID kept with the entry, 1 the code, 2 the description.
    std::wstring entry = CategoryEntryText(categories.Text(row, 1), categories.Text(row, 2));
    ComboAdd(list, entry, categories.Integer(row, 0));
  }
}

void CReminderDlg::LoadReminder() {
  ResultTable reminder =
      m_database.Query(FormatText(L"select * from ReminderList where ID=%d;", m_recordId));
  if (reminder.Rows() == 0) return;  // deleted meanwhile: the form keeps its initial values
  // The positions follow the table's column order in select *, so a column added in front of these
  // would shift them.
  m_description = reminder.Text(0, 2);
  int type = reminder.Integer(0, 3);
  // A value other than 0 or 1 counts as type 2, which keeps m_type a valid index into
  // kTypeButtons.
  m_type = type == 0 || type == 1 ? type : 2;
  m_kilometres = reminder.Integer(0, 4);
  m_referenceOdometer = m_kilometres;
  // A stored date that cannot be read leaves m_date at its initial value, today.
  m_date = ParseDate(reminder.Text(0, 5), DateTail::Allowed).value_or(m_date);
  m_finished = reminder.Integer(0, 6) == 1 ? 1 : 0;
  m_details = reminder.Text(0, 7);
}

// Checks the type's radio button and enables the date picker and the
// kilometre box that the type uses.
void CReminderDlg::ShowType() {
  for (int type = 0; type < 3; ++type) SetChecked(kTypeButtons[type], type == m_type);
  EnableWindow(Item(IDC_REMINDER_DATE), m_type != 2);
  EnableWindow(Item(IDC_REMINDER_KILOMETRES), m_type != 1);
}

void CReminderDlg::ChooseType(int type) {
  // Takes in what was typed first, or the UpdateData(false) below would overwrite it with older
  // values.
  UpdateData(true);
  m_type = type;
  // With a reference of 42000, choosing the date type sets 0 and going back sets 42000, whatever
  // the box held before.
  m_kilometres = type == 1 ? 0 : m_referenceOdometer;
  ShowType();
  UpdateData(false);
}

bool CReminderDlg::OnCommand(int id, int code) {
  for (int type = 0; type < 3; ++type) {
    if (id == kTypeButtons[type] && code == BN_CLICKED) {
      ChooseType(type);
      return true;
    }
  }
  if (id == IDC_REMINDER_SAVE) {
    Save();
    return true;
  }
  return CDialog::OnCommand(id, code);
}

void CReminderDlg::Save() {
  if (!UpdateData(true)) return;
  std::wstring date = DateText(m_date);
  if (m_description.empty()) {
    ShowMessage(Handle(), L"保存失败\n请注意，标有\"*\"为必填项。", MB_OK | MB_ICONWARNING);
    return;
  }
  std::wstring sql = m_editMode == EditMode::Modify
                         ? FormatText(kUpdate, m_type, m_kilometres, date.c_str(), m_finished,
                                      m_recordId)
                         : FormatText(kInsert, m_carId, m_type, m_kilometres, date.c_str(),
                                      m_finished);
  bool saved = m_database.Execute(sql, {m_description, m_details});
  // A statement that failed has shown SQLite's message; the form stays open
  // with what the user typed.
  if (saved) EndDialog(IDCANCEL);
}
