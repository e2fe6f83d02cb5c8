#include "ui/main/SettingsDlg.h"

#include "res/resource.h"
#include "win/DataExchange.h"
#include "win/Ini.h"

namespace {
// Readers here see the first character only; "10" reads as "1".
constexpr std::size_t kFlagBufferBytes = 2;

int ReadFlag(const wchar_t* key) {
  return ProfileInt(ReadProfileText(L"sys", key, L"1", kFlagBufferBytes));
}
}  // namespace

CSettingsDlg::CSettingsDlg(HWND owner) : CDialog(IDD_SETTINGS, owner) {}

bool CSettingsDlg::OnInit() {
  m_webLogin = ReadFlag(L"WebLogin");
  m_openUpdate = ReadFlag(L"OpenUpdate");
  m_backup = ReadFlag(L"backup");
  UpdateData(false);
  return true;
}

void CSettingsDlg::DoDataExchange(CDataExchange& dx) {
  dx.Check(IDC_SET_WEBLOGIN, m_webLogin);
  dx.Check(IDC_SET_OPENUPDATE, m_openUpdate);
  dx.Check(IDC_SET_BACKUP, m_backup);
}

void CSettingsDlg::OnOK() {
  UpdateData(true);
  // A failed write is not detected: the dialog closes as after a save.
  WriteProfileText(L"sys", L"WebLogin", std::to_wstring(m_webLogin));
  WriteProfileText(L"sys", L"OpenUpdate", std::to_wstring(m_openUpdate));
  WriteProfileText(L"sys", L"backup", std::to_wstring(m_backup));
  EndDialog(IDOK);
}
