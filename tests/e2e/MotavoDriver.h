#pragma once
// Drives the real Motavo.exe of a program folder through its windows, as a
// user would: finds its windows by caption among the process's top-level
// windows, reads and types texts, presses buttons, reads the record list of
// the other process, answers the message boxes the walk expects and fails on
// any other, and takes a picture of the desktop at every window it opens.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct ListContent {
  std::vector<std::wstring> captions;
  std::vector<std::vector<std::wstring>> rows;  // every cell, the hidden ID column first
};

class MotavoDriver {
 public:
  // Pictures go to shotFolder (created if missing), numbered in the order taken.
  explicit MotavoDriver(std::wstring shotFolder);
  ~MotavoDriver();  // ends a program the walk left running
  MotavoDriver(const MotavoDriver&) = delete;
  MotavoDriver& operator=(const MotavoDriver&) = delete;

  // Starts Motavo.exe in its folder (also its working folder); its web
  // requests go through proxy ("http://127.0.0.1:PORT"), so the addresses
  // built into the program reach the test site.
  bool Start(const std::wstring& programFolder, const std::wstring& proxy);
  // True when the program ended within the time; its exit code in *code.
  bool WaitForExit(DWORD timeoutMs, DWORD* code);

  // A visible top-level window of the program with this caption, other than
  // `except`. Null after the time, or at once when a message box the walk did
  // not expect is open (the test then fails with its text).
  HWND WaitForWindow(const std::wstring& caption, DWORD timeoutMs = kStepMs, HWND except = nullptr);
  bool WaitGone(HWND window, DWORD timeoutMs = kStepMs);
  // Polls the condition; an unexpected message box ends the wait with false.
  bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = kStepMs);
  // Waits for a message box, checks its caption, text and buttons (MB_OK,
  // MB_YESNO, MB_OKCANCEL), takes its picture and answers it with `answer`.
  // A box with other text or buttons fails the test with what it showed.
  bool AnswerMessage(const std::wstring& caption, const std::wstring& text, UINT buttons,
                     int answer, const std::wstring& shot);
  // Fails the test if a message box is open now.
  bool NoMessageBox();

  std::wstring Text(HWND window) const;
  std::wstring Text(HWND dialog, int id) const { return Text(GetDlgItem(dialog, id)); }
  void SetText(HWND dialog, int id, const std::wstring& text) const;
  // A button click as the dialog receives it (posted: a modal window it opens
  // runs its own loop while the walk goes on).
  void Press(HWND dialog, int id) const;
  // A click on the button itself: it takes the focus, then tells its dialog.
  void Click(HWND dialog, int id) const;
  // The child dialog (a page) below `root` that holds a control with this number.
  HWND PageWith(HWND root, int id) const;
  bool Checked(HWND dialog, int id) const;
  // Whether an edit control shows part of its text selected.
  bool HasSelection(HWND dialog, int id) const;
  void SetChecked(HWND dialog, int id, bool checked) const;
  // Sets a date picker of the other process.
  void SetDate(HWND dialog, int id, const SYSTEMTIME& date) const;
  SYSTEMTIME Date(HWND dialog, int id) const;
  // Selects a tab as a click does, with the tab bar's change notification.
  void SelectTab(HWND tabs, int tab) const;
  int SelectedTab(HWND tabs) const;
  ListContent ReadList(HWND list) const;
  void SelectRow(HWND list, int row) const;
  // A left click on a column caption of a list's header.
  void ClickColumn(HWND list, int column) const;
  std::vector<std::wstring> ComboItems(HWND combo) const;
  // Lets the window paint what it was given, then saves a picture of the
  // desktop as NN-name.png.
  void Shot(HWND window, const std::wstring& name);
  const std::vector<std::wstring>& Shots() const { return m_shots; }

  DWORD ProcessId() const { return m_processId; }

  static constexpr DWORD kStepMs = 15000;

 private:
  HWND FindMessageBox() const;
  std::wstring MessageText(HWND box) const;
  UINT MessageButtons(HWND box) const;
  void Settle(HWND window) const;
  void Stop();

  std::wstring m_shotFolder;
  std::vector<std::wstring> m_shots;
  HANDLE m_process = nullptr;
  DWORD m_processId = 0;
};
