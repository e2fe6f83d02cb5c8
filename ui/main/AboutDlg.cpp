#include "ui/main/AboutDlg.h"

#include "res/resource.h"
#include "win/Paths.h"

CAboutDlg::CAboutDlg(HWND owner) : CDialog(IDD_ABOUTBOX, owner), m_programFolder(GetAppDirectory()) {}

bool CAboutDlg::OnInit() {
  HWND host = Item(IDC_ABOUT_PICTURE);
  m_picture.Attach(host);
  // A missing or unreadable picture leaves the area empty, unreported.
  // Scaled down until it fits both sides of the banner box; the box itself
  // never grows over the texts below it.
  std::optional<PixelSize> size = m_picture.ShowFitted(
      m_programFolder + L"Source\\login.jpg", kBannerBox, CPictureEx::FitArea::Picture);
  if (!size) return true;
  // Centred over the texts, at the top of the window.
  RECT client;
  GetClientRect(Handle(), &client);
  SetWindowPos(host, nullptr, (client.right - size->width) / 2, 0, size->width, size->height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}
