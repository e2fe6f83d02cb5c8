// Shows Motavo's settings dialog for a while, skinned the way Motavo's start-up
// skins it when "skin" is given, else plain: for side-by-side screenshots.
//   skin_show_dialog.exe [skin|plain] X Y SECONDS   (run from dist/<target>/)
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "ui/main/SettingsDlg.h"
#include "skin/Facadix.h"

// Gives null when the DLL has no such export, which the callers test before calling. The step
// through void* lets the generic pointer be cast to any function type.
template <typename Function>
Function Bind(HMODULE dll, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const bool skinned = argc > 1 && std::wstring(argv[1]) == L"skin";
  const int x = argc > 2 ? _wtoi(argv[2]) : 50;
  const int y = argc > 3 ? _wtoi(argv[3]) : 50;
  const int seconds = argc > 4 ? _wtoi(argv[4]) : 10;
  LocalFree(argv);

  // Stays null for a plain run, so none of the skin calls below happen.
  HMODULE facadix = skinned ? LoadLibraryW(L"Facadix.dll") : nullptr;
  ExitFacadixFunction exitFacadix = nullptr;
  if (facadix) {
    auto init = Bind<InitFacadixFunction>(facadix, "InitFacadix");
    auto load = Bind<LoadSkinFunction>(facadix, "LoadSkin");
    exitFacadix = Bind<ExitFacadixFunction>(facadix, "ExitFacadix");
    if (init && load) {
      // Comes before the dialog is created, on the thread that will own it.
      init(GetCurrentThreadId());
      load("xp.skin");
    }
  }
  {
    // The inner block ends the dialog object's life before the skin is shut down and its DLL
    // unloaded.
    CSettingsDlg dialog;
    dialog.Create();
    SetWindowPos(dialog.Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dialog.Handle(), SW_SHOW);
    const DWORD end = GetTickCount() + seconds * 1000;
    // GetMessageW blocks while nothing happens. This timer wakes it about every 200 ms, so the end
    // time is checked even without input.
    SetTimer(nullptr, 0, 200, nullptr);
    MSG message;
    while (GetTickCount() < end && !dialog.IsEnded() && GetMessageW(&message, nullptr, 0, 0)) {
      if (!IsDialogMessageW(dialog.Handle(), &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
  if (exitFacadix) exitFacadix();
  if (facadix) FreeLibrary(facadix);
  return 0;
}
