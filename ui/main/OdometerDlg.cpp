/*
 * Carries the reading from SetOdometer into the edit field and, on OK, back into m_odometer as a
 * number.
 */
#include "ui/main/OdometerDlg.h"

#include <cwchar>

#include "res/resource.h"
#include "win/DataExchange.h"

COdometerDlg::COdometerDlg(HWND owner) : CDialog(IDD_ODOMETER, owner) {}

bool COdometerDlg::OnInit() {
  m_odometerText = std::to_wstring(m_odometer);
  UpdateData(false);
  return true;
}

void COdometerDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_ODOMETER_VALUE, m_odometerText, kMaxDigits);
}

void COdometerDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Empty text gives 0; "000120" gives 120 and is shown in that form.
  m_odometer = static_cast<int>(std::wcstol(m_odometerText.c_str(), nullptr, 10));
  m_odometerText = std::to_wstring(m_odometer);
  UpdateData(false);
  EndDialog(IDOK);
}
