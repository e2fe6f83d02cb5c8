// Opens the main window on a seeded copy of the program folder, for looking
// at it (screenshots) while the login is not part of the program yet.
//   ShowMain.exe [--no-car] [--records N] [--expand] [--tab N] [--seconds N]
// --records N: a car with N records of every kind instead of the example car.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "SeedProgram.h"
#include "data/CarDatabase.h"
#include "res/resource.h"
#include "ui/main/MainDlg.h"

namespace {
bool g_expand = false;
int g_tab = -1;
DWORD g_seconds = 0;
DWORD g_start = 0;

BOOL CALLBACK FindMain(HWND window, LPARAM found) {
  if (GetDlgItem(window, IDC_MAIN_TABS)) *reinterpret_cast<HWND*>(found) = window;
  return TRUE;
}

// Runs inside the window's own modal loop: arranges the window once, and
// closes it after the given time.
void CALLBACK Arrange(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND main = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMain, reinterpret_cast<LPARAM>(&main));
  if (!main) return;
  static bool arranged = false;
  if (!arranged) {
    arranged = true;
    if (g_expand) SendDlgItemMessageW(main, IDC_MAIN_EXPAND, BM_CLICK, 0, 0);
    if (g_tab >= 0) {
      HWND tabs = GetDlgItem(main, IDC_MAIN_TABS);
      SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(g_tab), 0);
      NMHDR change = {tabs, IDC_MAIN_TABS, static_cast<UINT>(TCN_SELCHANGE)};
      SendMessageW(main, WM_NOTIFY, IDC_MAIN_TABS, reinterpret_cast<LPARAM>(&change));
    }
  }
  if (g_seconds && GetTickCount() - g_start > g_seconds * 1000) {
    KillTimer(nullptr, timer);
    PostMessageW(main, WM_COMMAND, ID_APP_EXIT, 0);
  }
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool withCar = true;
  int records = 0;
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg == L"--no-car") withCar = false;
    if (arg == L"--expand") g_expand = true;
    if (arg == L"--records" && i + 1 < argc) records = std::wcstol(argv[++i], nullptr, 10);
    if (arg == L"--tab" && i + 1 < argc) g_tab = std::wcstol(argv[++i], nullptr, 10);
    if (arg == L"--seconds" && i + 1 < argc) g_seconds = std::wcstoul(argv[++i], nullptr, 10);
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                   ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&controls);
  SeededProgram program;
  if (withCar && records > 0)
    program.AddLargeCar(records, records);
  else if (withCar)
    program.AddExampleCar();
  CCarDatabase database(program.Path());
  CMainDlg window(nullptr);
  window.UseProgramFolder(database, program.Path());
  window.SetUserID(program.UserID());
  g_start = GetTickCount();
  SetTimer(nullptr, 0, 300, Arrange);
  window.DoModal();
  return 0;
}
