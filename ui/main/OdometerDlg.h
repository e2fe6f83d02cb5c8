#pragma once
// The odometer form: the user types the car's current reading. Whatever
// closes it, the caller stores GetOdometer (the prefilled value after "退 出").
#include <string>

#include "win/Dialog.h"

class COdometerDlg : public CDialog {
 public:
  explicit COdometerDlg(HWND owner = nullptr);

  void SetOdometer(int odometer) { m_odometer = odometer; }
  int GetOdometer() const { return m_odometer; }

 protected:
  bool OnInit() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  static constexpr int kMaxDigits = 6;  // readings up to 999999
  std::wstring m_odometerText;
  int m_odometer = 0;
};
