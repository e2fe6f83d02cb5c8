#pragma once
// The guide shown to a user without a car: a map of the program's features
// and the question whether to add a car profile now. OK is "是".
#include "win/Dialog.h"

class CMapDlg : public CDialog {
 public:
  explicit CMapDlg(HWND owner = nullptr);

 protected:
  bool OnInit() override;
};
