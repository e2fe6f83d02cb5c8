/*
 * Drives Novaleap.exe from outside with window messages, in one polling loop that lasts until the
 * process ends or the time limit passes. Each round looks up the visible dialogs of the process
 * afresh and tells them apart by caption: message boxes go to the script's callback, while the
 * update dialog is pressed once to start and once more when its button 1 shows that the run is
 * over. Queries are sent with a timeout and clicks are posted, so a busy updater can't hold the
 * driver for good. What is learnt gathers in one UpdaterRun.
 */
#include "UpdaterDriver.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "win/Text.h"

namespace {
constexpr const wchar_t* kDialogCaption = L"正在升级 ... ";
constexpr int kMessageTextId = 0xFFFF;  // the text of a system message box
constexpr int kStatusId = 1012;
constexpr int kListId = 1011;
constexpr int kProgressId = 1002;

// A window of another process may be busy downloading: never wait forever.
bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& result,
         int* elapsedMs = nullptr) {
  auto start = std::chrono::steady_clock::now();
  // result means something only when this is true; after a timeout elapsedMs still gets the time
  // spent, about 5000.
  bool answered = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 5000,
                                      &result) != 0;
  if (elapsedMs)
    *elapsedMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
  return answered;
}

std::wstring TextOf(HWND window, int* elapsedMs = nullptr) {
  wchar_t buffer[1024] = {};
  DWORD_PTR result = 0;
  // GetWindowText can't fetch the text of a control in another process, so the message is sent
  // directly. No answer and an empty text look the same to the caller.
  if (!Ask(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), result, elapsedMs))
    return L"";
  return buffer;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

struct Finder {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  Finder* finder = reinterpret_cast<Finder*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // #32770 is the window class of dialogs, message boxes included, so one filter finds both kinds.
  if (owner == finder->processId && IsWindowVisible(window) && ClassOf(window) == L"#32770")
    finder->windows.push_back(window);
  return TRUE;
}

void Press(HWND dialog, int id) {
  // Posted, not sent: a click handler that runs long would otherwise hold up the caller.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::vector<std::wstring> ListLines(HWND list) {
  std::vector<std::wstring> lines;
  DWORD_PTR count = 0;
  if (!Ask(list, LB_GETCOUNT, 0, 0, count)) return lines;
  for (DWORD_PTR i = 0; i < count; ++i) {
    wchar_t line[512] = {};
    DWORD_PTR got = 0;
    Ask(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line), got);
    lines.push_back(line);
  }
  return lines;
}
}  // namespace

UpdaterRun RunUpdater(const std::wstring& programFolder, const UpdaterScript& script) {
  UpdaterRun run;
  // programFolder must end with a backslash; the quotes keep a path with spaces in one piece.
  std::wstring command = L"\"" + programFolder + L"Novaleap.exe\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into its command line, hence the mutable buffer. On failure the
  // caller gets the defaults: exited false and an empty timeline.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      programFolder.c_str(), &startup, &process))
    return run;
  CloseHandle(process.hThread);
  auto started = std::chrono::steady_clock::now();
  auto note = [&](const std::wstring& what) {
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - started)
                       .count();
    run.timeline += std::to_string(ms) + " ms: " + ToUtf8(what) + "\n";
  };
  note(L"Novaleap started, process " + std::to_wstring(process.dwProcessId));

  // A box can still be visible in the round after its click was posted; its handle here prevents a
  // second answer.
  std::set<HWND> answered;
  bool pressedUpdate = false;
  bool pressedFinal = false;
  std::set<int> progress;
  auto clickTime = std::chrono::steady_clock::now();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(script.timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // The 10 ms wait is also the pace of the polling.
    if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) {
      run.exited = true;
      GetExitCodeProcess(process.hProcess, &run.exitCode);
      note(L"Novaleap ended, exit code " + std::to_wstring(run.exitCode));
      break;
    }
    Finder finder{process.dwProcessId, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&finder));
    for (HWND window : finder.windows) {
      std::wstring caption = TextOf(window);
      if (caption == L"Novaleap") {
        if (answered.count(window)) continue;
        std::wstring text = TextOf(GetDlgItem(window, kMessageTextId));
        if (text.empty()) continue;  // not filled in yet
        answered.insert(window);
        run.messages.push_back(text);
        int answer = script.answer(text);
        note(L"message box \"" + text + L"\" answered " + std::to_wstring(answer));
        Press(window, answer);
      } else if (caption == kDialogCaption) {
        if (!run.dialogShown) note(L"dialog shown");
        run.dialogShown = true;
        int elapsed = 0;
        std::wstring button = TextOf(GetDlgItem(window, IDOK), &elapsed);
        // Only answers after the Update click count, when the dialog has work to do.
        if (pressedUpdate) run.slowestAnswerMs = std::max(run.slowestAnswerMs, elapsed);
        if (!pressedUpdate && button == L"更新(&U)") {
          note(L"Update pressed");
          Press(window, IDOK);
          pressedUpdate = true;
          clickTime = std::chrono::steady_clock::now();
          // The caption was read before the click, so the next round reads it again.
          continue;
        }
        DWORD_PTR position = 0;
        if (pressedUpdate && Ask(GetDlgItem(window, kProgressId), PBM_GETPOS, 0, 0, position))
          progress.insert(static_cast<int>(position));
        if (!pressedFinal && (button == L"完成(&O)" || button == L"关闭(&C)")) {
          run.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                         clickTime)
                               .count();
          run.buttonCaption = button;
          run.status = TextOf(GetDlgItem(window, kStatusId));
          run.list = ListLines(GetDlgItem(window, kListId));
          note(L"run over: " + button + L", " + run.status);
          Press(window, script.finalButton);
          pressedFinal = true;
        }
      }
    }
  }
  if (!run.exited) {
    note(L"no end within the time limit: Novaleap terminated");
    // exited stays false and exitCode stays STILL_ACTIVE, which tells this end from a normal one.
    TerminateProcess(process.hProcess, 1);
  }
  // TerminateProcess returns before the process is gone, and its files stay locked until then.
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hProcess);
  // The set makes these distinct and ascending, not in the order they were seen.
  run.progressSeen.assign(progress.begin(), progress.end());
  return run;
}
