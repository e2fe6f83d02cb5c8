/*
 * Adds or changes one row of ServiceList. OnInit loads the row when modifying and shows the text
 * members; Save reads them back from the form, insists on a company name, stores them and closes
 * the dialog once the statement has succeeded. DoDataExchange serves both directions, so the
 * members are the link between the controls and the database.
 */
#include "ui/editors/ServiceCenterDlg.h"

#include "res/resource.h"
#include "ui/editors/RecordRules.h"
#include "win/Format.h"
#include "win/DataExchange.h"
#include "win/MessageBox.h"

namespace {
constexpr const wchar_t* kServiceCentre = L"select * from ServiceList where ID=%d;";
constexpr const wchar_t* kInsert =
    L"insert into ServiceList (CompanyName,ContactName,Address,Phone,Comments) "
    L"values (?,?,?,?,?);";
constexpr const wchar_t* kUpdate =
    L"update ServiceList set CompanyName=?,ContactName=?,Address=?,Phone=?,Comments=? "
    L"where ID=%d;";
}  // namespace

CServiceCenterDlg::CServiceCenterDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_SERVICE_CENTRE, owner), m_database(database) {}

void CServiceCenterDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_SERVICE_COMPANY, m_company);
  dx.Text(IDC_SERVICE_CONTACT, m_contact);
  dx.Text(IDC_SERVICE_PHONE, m_phone);
  dx.Text(IDC_SERVICE_ADDRESS, m_address);
  dx.Text(IDC_SERVICE_COMMENTS, m_comments);
}

bool CServiceCenterDlg::OnInit() {
  UpdateData(true);
  if (m_editMode == EditMode::Modify && m_recordId >= 0) {
    ResultTable centre = m_database.Query(FormatText(kServiceCentre, m_recordId));
    // A row deleted meanwhile leaves the fields empty.
    if (centre.Rows() > 0) {
      // Read by position from select *: Address is column 3 and Phone column 4, the order of
      // kInsert and not that of DoDataExchange.
      m_company = centre.Text(0, 1);
      m_contact = centre.Text(0, 2);
      m_address = centre.Text(0, 3);
      m_phone = centre.Text(0, 4);
      m_comments = centre.Text(0, 5);
    }
  }
  UpdateData(false);
  return true;
}

bool CServiceCenterDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_SERVICE_SAVE:
      Save();
      return true;
    case IDC_SERVICE_EXIT:
      // Save ends with IDCANCEL too, so DoModal's result does not tell a save from an exit.
      EndDialog(IDCANCEL);
      return true;
    default:
      return CDialog::OnCommand(id, code);
  }
}

void CServiceCenterDlg::Save() {
  UpdateData(true);
  if (m_company.empty()) {
    ShowMessage(Handle(), L"请注意，标有\"*\"为必填项。", MB_OK | MB_ICONWARNING);
    return;
  }
  // Only the update holds a format code. Both statements name their five question marks in the
  // order of the parameter list below, and the three have to be kept in step.
  std::wstring sql =
      m_editMode == EditMode::Modify ? FormatText(kUpdate, m_recordId) : std::wstring(kInsert);
  // A statement that failed has shown SQLite's message; the form stays open
  // with what the user typed.
  if (!m_database.Execute(sql, {m_company, m_contact, m_address, m_phone, m_comments})) return;
  UpdateData(false);
  EndDialog(IDCANCEL);
}
