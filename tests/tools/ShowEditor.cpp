// Opens one record editor on a seeded copy of the program folder, for looking
// at it (screenshots). Not a test.
//   ShowEditor.exe --tab N [--mode 0|1] [--record ID] [--seconds N]
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>

#include "SeedProgram.h"
#include "data/CarDatabase.h"
#include "ui/editors/RecordEditors.h"
#include "ui/main/RecordTabs.h"

namespace {
DWORD g_seconds = 0;

// Closes whatever modal window is open once the time is over.
void CALLBACK CloseLater(HWND, UINT, UINT_PTR timer, DWORD) {
  static DWORD start = GetTickCount();
  if (GetTickCount() - start < g_seconds * 1000) return;
  KillTimer(nullptr, timer);
  if (HWND active = GetActiveWindow()) PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  int tab = 0;
  EditMode mode = EditMode::Add;
  int recordId = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    std::wstring arg = argv[i];
    int value = static_cast<int>(std::wcstol(argv[i + 1], nullptr, 10));
    if (arg == L"--tab") tab = value;
    if (arg == L"--mode") mode = value ? EditMode::Modify : EditMode::Add;
    if (arg == L"--record") recordId = value;
    if (arg == L"--seconds") g_seconds = static_cast<DWORD>(value);
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&controls);
  SeededProgram program;
  program.AddExampleCar();
  CCarDatabase database(program.Path());
  RecordEditRequest request = RecordEditRequestFor(tab, mode, recordId, program.CarID());
  if (g_seconds) SetTimer(nullptr, 0, 200, CloseLater);
  OpenRecordEditor(nullptr, database, request);
  return 0;
}
