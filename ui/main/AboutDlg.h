#pragma once
// The about box: the program's icon, name, version and maker, and the
// banner picture Source\login.jpg of the program folder above them.
#include <string>

#include "ui/controls/PictureEx.h"
#include "win/Dialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(HWND owner = nullptr);

  // The program folder (with a trailing backslash) to take the picture from
  // instead of the program's own; tests use a folder of their own.
  void UseProgramFolder(const std::wstring& folder) { m_programFolder = folder; }

 protected:
  bool OnInit() override;

 private:
  std::wstring m_programFolder;
  CPictureEx m_picture;
};
