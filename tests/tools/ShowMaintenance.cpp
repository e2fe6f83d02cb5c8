// Not a test: the main window on a seeded program folder, where a user adds a
// maintenance visit with two changed parts from the parts book. It prints a
// line when each view is ready to be looked at (screenshots) and holds it.
//   maintenance_show.exe [--hold SECONDS]
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "SeedProgram.h"
#include "data/CarDatabase.h"
#include "res/resource.h"
#include "ui/main/MainDlg.h"
#include "win/Strings.h"

namespace {
// Milliseconds a view stays up before the script goes on; wmain multiplies the seconds given after
// --hold by 1000.
DWORD g_hold = 6000;
// The case of Script that the next tick runs. It moves on only when the current step reports done,
// so a step may run on many ticks.
int g_step = 0;
// Tick count at which the last step finished; the holding steps 4, 8, 10 and 12 measure their wait
// from it.
DWORD g_since = 0;

// Carries the caption into the window enumeration and the matching window back out of it.
struct Search {
  const wchar_t* caption;
  HWND found;
};
// Returning TRUE keeps the enumeration going, so with several visible windows of the same caption
// the last one enumerated wins. Hidden windows do not count.
BOOL CALLBACK FindByCaption(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (IsWindowVisible(window) && WindowText(window) == search->caption) search->found = window;
  return TRUE;
}
// Gives the visible top-level window of this thread with exactly this caption, or null. The steps
// use the null to tell that a dialog is not open yet or is already closed.
HWND Find(const wchar_t* caption) {
  Search search = {caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindByCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
// Knows the main window by its tab control instead of its caption.
BOOL CALLBACK FindMain(HWND window, LPARAM found) {
  if (GetDlgItem(window, IDC_MAIN_TABS)) *reinterpret_cast<HWND*>(found) = window;
  return TRUE;
}

// Posts the click instead of sending it. A sent command that opens a modal dialog would return
// only after that dialog closes, and Script could not advance g_step in the meantime.
void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
void Type(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }
// Flushed at once because stdout is buffered when it goes to a pipe, and whoever takes the
// screenshots waits for this line.
void Announce(const char* view) {
  std::printf("%s\n", view);
  std::fflush(stdout);
}

// Picks entry `entry` of the parts book with the quantity in the open picker.
bool Pick(int entry, const wchar_t* quantity) {
  // False means that the picker is not open; the calling step then stays undone and tries again on
  // the next tick.
  HWND picker = Find(L"Dialog");
  if (!picker) return false;
  HWND names = GetDlgItem(picker, IDC_PICK_NAME);
  // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand. It is sent,
  // not posted, so that the picker has dealt with it before the quantity is typed.
  SendMessageW(names, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  SendMessageW(picker, WM_COMMAND, MAKEWPARAM(IDC_PICK_NAME, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(names));
  Type(picker, IDC_PICK_QUANTITY, quantity);
  Press(picker, IDC_PICK_SAVE);
  return true;
}

// One step per tick; a step that finds its window not there yet waits.
void CALLBACK Script(HWND, UINT, UINT_PTR, DWORD) {
  HWND main = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindMain, reinterpret_cast<LPARAM>(&main));
  if (!main) return;
  // Looked up afresh on every tick: null before the editor opens and again after it closes, which
  // step 11 relies on.
  HWND editor = Find(L"保养/维修");
  bool done = false;
  switch (g_step) {
    case 0: {  // the lists shown, the maintenance tab, then "添 加"
      SendDlgItemMessageW(main, IDC_MAIN_EXPAND, BM_CLICK, 0, 0);
      HWND tabs = GetDlgItem(main, IDC_MAIN_TABS);
      // TCM_SETCURSEL raises no TCN_SELCHANGE, so the notification below is what tells the main
      // window to change the tab.
      SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
      NMHDR change = {tabs, IDC_MAIN_TABS, static_cast<UINT>(TCN_SELCHANGE)};
      SendMessageW(main, WM_NOTIFY, IDC_MAIN_TABS, reinterpret_cast<LPARAM>(&change));
      Press(main, IDC_MAIN_ADD);
      done = true;
      break;
    }
    case 1:
      // The assignment inside the condition is meant: done becomes true only on the tick that
      // finds the editor, and the fields are filled in that same tick.
      if ((done = editor != nullptr)) {
        Type(editor, IDC_MAINT_DESCRIPTION, L"定期保养");
        Type(editor, IDC_MAINT_SERVICE, L"城北汽修");
        Type(editor, IDC_MAINT_ORDER, L"BY-0618");
        Type(editor, IDC_MAINT_ODOMETER, L"23800");
        Type(editor, IDC_MAINT_LABOUR, L"80");
        Type(editor, IDC_MAINT_DISCOUNT, L"9");
        Type(editor, IDC_MAINT_COMMENTS, L"5000公里保养");
        Press(editor, IDC_MAINT_ADD_PART);
      }
      break;
    case 2:  // the part entry form of "新增", looked at and left
      if (HWND picker = Find(L"Dialog")) {
        Press(picker, IDC_PICK_NEW);
        done = true;
      }
      break;
    case 3:
      if (HWND entry = Find(L"配件信息")) {
        Type(entry, IDC_PART_NAME, L"空气滤清器");
        Type(entry, IDC_PART_NUMBER, L"AF-1180");
        Type(entry, IDC_PART_PRICE, L"38");
        Type(entry, IDC_PART_COMMENTS, L"每两万公里更换");
        Announce("entry");
        done = true;
      }
      break;
    case 4:
      // The hold counts from the end of step 3. With 6000 ms and a tick every 400 ms, the 15th
      // tick is at 6000 and does not exceed it, so the form closes at about 6400 ms.
      if (GetTickCount() - g_since > g_hold) {
        Press(Find(L"配件信息"), IDCANCEL);
        done = true;
      }
      break;
    case 5:
      // Waits until the entry form is gone before it works in the picker that opened it; && keeps
      // Pick from running earlier.
      done = !Find(L"配件信息") && Pick(0, L"1");
      break;
    case 6:
      // A window is disabled while a modal dialog it owns is open, so an enabled editor shows that
      // the picker has closed.
      if ((done = editor != nullptr && IsWindowEnabled(editor))) Press(editor, IDC_MAINT_ADD_PART);
      break;
    case 7:  // the second part, held in the picker to be looked at
      if ((done = Find(L"Dialog") != nullptr)) {
        HWND picker = Find(L"Dialog");
        HWND names = GetDlgItem(picker, IDC_PICK_NAME);
        SendMessageW(names, CB_SETCURSEL, 1, 0);
        SendMessageW(picker, WM_COMMAND, MAKEWPARAM(IDC_PICK_NAME, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(names));
        Announce("picker");
      }
      break;
    case 8:
      // Pick selects entry 1 once more, then fills in the quantity and saves, which step 7 left
      // out.
      if (GetTickCount() - g_since > g_hold) done = Pick(1, L"1");
      break;
    case 9:
      if ((done = editor != nullptr && IsWindowEnabled(editor))) Announce("editor");
      break;
    case 10:
      if ((done = GetTickCount() - g_since > g_hold)) Press(editor, IDC_MAINT_SAVE);
      break;
    case 11:
      // The editor's disappearance is the sign that saving has ended and the main window can be
      // looked at.
      if ((done = editor == nullptr)) Announce("main");
      break;
    case 12:
      // After this g_step is 13, which falls to the default case, so later ticks do nothing while
      // the window closes.
      if ((done = GetTickCount() - g_since > g_hold)) PostMessageW(main, WM_COMMAND, ID_APP_EXIT, 0);
      break;
    default:
      return;
  }
  if (done) {
    ++g_step;
    g_since = GetTickCount();
  }
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::wstring(argv[i]) == L"--hold" && i + 1 < argc)
      g_hold = std::wcstoul(argv[++i], nullptr, 10) * 1000;
  INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                   ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_DATE_CLASSES};
  InitCommonControlsEx(&controls);
  SeededProgram program;
  program.AddExampleCar();
  CCarDatabase database(program.Path());
  // The insert brings its own opening bracket and the CarID, so substr(1) drops the bracket of
  // each text. With CarID 7 the first one ends as values (7,'机油','5W-30 4L',45.00,'全合成').
  for (const auto* part : {L"('机油','5W-30 4L',45.00,'全合成')",
                           L"('机油滤清器','OF-2206',25.00,'原厂')"})
    database.Execute(L"insert into PartsBook (CarID,PartDesc,PartNo,Price,Comments) values (" +
                     std::to_wstring(program.CarID()) + L"," + std::wstring(part).substr(1));
  CMainDlg window(nullptr);
  window.UseProgramFolder(database, program.Path());
  window.SetUserID(program.UserID());
  // A timer without a window is dispatched by whichever message loop this thread runs, so Script
  // also ticks inside the dialogs opened from the main window.
  SetTimer(nullptr, 0, 400, Script);
  window.DoModal();
  return 0;
}
