#pragma once
// Helpers shared by the test programs.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win/MessageBox.h"

// Answers every message box in place of the user and keeps what was shown.
// Without one, a message box in a test is a failure (see TestMain.cpp).
class MessageRecorder {
 public:
  explicit MessageRecorder(int answer = IDOK);
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // Answers to give in turn; after them the default answer is used.
  void QueueAnswers(std::vector<int> answers);
  const std::vector<MessageRecord>& Messages() const { return m_messages; }
  std::vector<std::wstring> Texts() const;

 private:
  int m_answer;
  MessageAnswerer m_previous;
  std::vector<int> m_queued;
  std::vector<MessageRecord> m_messages;
};

// A fresh folder under the temporary folder, removed with its content at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::wstring& name = L"motavo-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // With a trailing backslash.
  const std::wstring& Path() const { return m_path; }

 private:
  std::wstring m_path;
};

// Makes a folder the working directory for the life of the object.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::wstring& folder);
  ~ScopedWorkingDirectory();

 private:
  std::wstring m_previous;
};

std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
// Removes a folder (with a trailing backslash) and everything in it.
void RemoveFolderTree(const std::wstring& folder);
// A window's text, read so that a hung window of another process cannot hold the test.
std::wstring TextOf(HWND window);
// A visible top-level window of the process with this caption and child, or null.
HWND FindProcessWindow(DWORD process, const std::wstring& caption, int child);

// Polls until done() holds or limitMs has passed; whether it holds. For what
// another process does (a file it writes), where there is no handle to wait on.
bool WaitUntil(const std::function<bool()>& done, DWORD limitMs);
// Waits until no process runs a program file of the folder (or of a folder
// in it); whether none does.
bool WaitForProgramsIn(const std::wstring& folder, DWORD limitMs);

// The program folder the build assembled for this target (dist/win64/).
std::wstring DistFolder();
