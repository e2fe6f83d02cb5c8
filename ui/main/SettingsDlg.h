#pragma once
#include "win/Dialog.h"

// The settings dialog: three switches kept in config.ini, section "sys".
class CSettingsDlg : public CDialog {
 public:
  explicit CSettingsDlg(HWND owner = nullptr);

 protected:
  bool OnInit() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  int m_backup = 0;
  int m_openUpdate = 0;
  int m_webLogin = 0;
};
