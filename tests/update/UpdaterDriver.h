#pragma once
// Runs the real Novaleap.exe from a program folder and answers it through
// its windows, as a user would: message boxes (caption "Novaleap") are read
// and clicked, the update dialog's button 1 is pressed, and its state is read
// once the run has ended.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct UpdaterRun {
  std::vector<std::wstring> messages;  // texts of the message boxes, in order
  bool dialogShown = false;
  std::wstring buttonCaption;  // button 1 after the run
  std::wstring status;         // status line after the run
  std::vector<std::wstring> list;
  std::vector<int> progressSeen;  // distinct bar positions while the run went on
  int slowestAnswerMs = 0;        // longest the dialog took to answer a message
  double runSeconds = 0;          // from pressing Update to the end of the run
  bool exited = false;
  DWORD exitCode = STILL_ACTIVE;
  // What the driver saw and did, one line each with the milliseconds since
  // the start: printed when a test fails.
  std::string timeline;
};

struct UpdaterScript {
  // The button that answers a message box, by its text.
  std::function<int(const std::wstring& text)> answer = [](const std::wstring&) {
    return IDYES;
  };
  // The button pressed after the run: IDOK (Finish / Close) or IDCANCEL (退出).
  int finalButton = IDCANCEL;
  DWORD timeoutMs = 60000;
};

UpdaterRun RunUpdater(const std::wstring& programFolder, const UpdaterScript& script);
