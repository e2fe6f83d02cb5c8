#include "ui/main/ReminderListDlg.h"

#include <cwchar>

#include "res/resource.h"
#include "win/Clock.h"
#include "win/Date.h"

CReminderListDlg::CReminderListDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_REMINDERS, owner), m_database(database) {}

int CReminderListDlg::CheckDue() {
  std::wstring date = DateText(Today());

  wchar_t sql[512];
  std::swprintf(sql, 512, L"select CurrentOdometer from VehicleInfo where ID=%d;", m_carId);
  ResultTable car = m_database.Query(sql);
  m_odometer = car.Rows() > 0 ? car.Integer(0, 0) : 0;

  // Dates compare as YYYY-MM-DD texts. Both kinds stay due from their day or
  // reading on until marked done: readings are typed only now and then, so
  // one that passes the set reading must not skip the reminder for good.
  std::swprintf(sql, 512,
                L"select Description,Type,Odometer,Date from ReminderList where CarID=%d and "
                L"\t\tIsFinished=0 and ((Type in (0,1) and Date<='%ls') or "
                L"(Type in (0,2) and Odometer<=%d));",
                m_carId, date.c_str(), m_odometer);
  ResultTable due = m_database.Query(sql);
  if (due.Rows() == 0) return 0;
  m_pending += L"\r\n";
  for (int row = 0; row < due.Rows(); ++row) {
    int type = due.Integer(row, 1);
    m_pending += L"*提 示  \r\n";
    if (type == 0 || type == 1) m_pending += due.Text(row, 3);
    if (type == 0) m_pending += L" 或 ";
    if (type == 0 || type == 2) m_pending += L"里程表达到 " + due.Text(row, 2);
    m_pending += L"\r\n" + due.Text(row, 0) + L"\r\n\r\n";
  }
  return 1;
}

bool CReminderListDlg::OnInit() {
  SetItemText(IDC_REMINDERS_TEXT, m_pending);
  // The focus on 关 闭: given to the text, the dialog would show it all selected.
  SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDCANCEL)), TRUE);
  return false;
}
