/*
 * Gives tests the means to run without a user, on files of their own and beside other processes.
 * MessageRecorder, TempFolder and ScopedWorkingDirectory change the process or the disk in their
 * constructors and undo it in their destructors, so nested ones must end in reverse order of
 * creation. The waiting functions measure against steady_clock, which a change of the system time
 * does not move. RemoveFolderTree and the prefix comparison of ProcessesIn both rely on folder
 * paths that end in a backslash.
 */
#include "TestSupport.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "win/Paths.h"
#include "win/Text.h"

// The installed answerer captures this, so the recorder must stay at its address until the
// destructor puts the previous answerer back.
MessageRecorder::MessageRecorder(int answer) : m_answer(answer) {
  m_previous = SetMessageAnswerer([this](const MessageRecord& message) {
    m_messages.push_back(message);
    // With {IDYES, IDNO} queued and IDOK as the default, three boxes get IDYES, IDNO and IDOK.
    if (m_queued.empty()) return m_answer;
    int answer = m_queued.front();
    m_queued.erase(m_queued.begin());
    return answer;
  });
}

MessageRecorder::~MessageRecorder() { SetMessageAnswerer(std::move(m_previous)); }

void MessageRecorder::QueueAnswers(std::vector<int> answers) { m_queued = std::move(answers); }

std::vector<std::wstring> MessageRecorder::Texts() const {
  std::vector<std::wstring> texts;
  for (const MessageRecord& message : m_messages) texts.push_back(message.text);
  return texts;
}

TempFolder::TempFolder(const std::wstring& name) {
  // The process id keeps test programs running at the same time apart, the counter keeps folders
  // of one program apart: process 1234 gets names ending in -1234-1 and -1234-2.
  static int counter = 0;
  m_path = GetTempFolder() + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L"\\";
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveFolderTree(m_path); }

void RemoveFolderTree(const std::wstring& folder) {
  // SHFileOperation wants a double-terminated list and no trailing backslash.
  std::wstring from = folder.substr(0, folder.size() - 1);
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&operation);
}

std::wstring TextOf(HWND window) {
  // Zero-filled, so a window that does not answer within the limit yields an empty text. Longer
  // texts are cut to 2047 characters and the terminator.
  wchar_t text[2048] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      10000, nullptr);
  return text;
}

HWND FindProcessWindow(DWORD process, const std::wstring& caption, int child) {
  struct Search {
    DWORD process;
    const std::wstring* caption;
    int child;
    HWND found;
  } search = {process, &caption, child, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // TextOf may wait up to ten seconds for a hung window, so the caption is read only after
        // the process, visibility and child have matched.
        if (owner != s->process || !IsWindowVisible(window) || !GetDlgItem(window, s->child))
          return TRUE;
        if (TextOf(window) != *s->caption) return TRUE;
        s->found = window;
        // FALSE ends the enumeration, so the first match wins.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::wstring& folder) {
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  m_previous = current;
  SetCurrentDirectoryW(folder.c_str());
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() { SetCurrentDirectoryW(m_previous.c_str()); }

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WaitUntil(const std::function<bool()>& done, DWORD limitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    // The condition is tested before the clock, so even a limit of 0 checks it once.
    if (std::chrono::steady_clock::now() >= until) return false;
    Sleep(20);
  }
  return true;
}

namespace {
// Handles of the processes whose program file lies in the folder; the
// caller closes them.
std::vector<HANDLE> ProcessesIn(const std::wstring& folder) {
  std::vector<HANDLE> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    // Processes that this user may not open are left out of the result.
    if (!process) continue;
    wchar_t image[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(process, 0, image, &size) && size > folder.size() &&
        CompareStringOrdinal(image, static_cast<int>(folder.size()), folder.c_str(),
                             static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL)
      found.push_back(process);
    else
      CloseHandle(process);
  }
  CloseHandle(snapshot);
  return found;
}
}  // namespace

bool WaitForProgramsIn(const std::wstring& folder, DWORD limitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  bool ended = true;
  for (HANDLE process : ProcessesIn(folder)) {
    // The processes share one limit: if the first takes 700 of 1000 ms, the second gets about 300.
    // Once the limit has passed the wait is 0, which still notices a process that has already
    // ended, and the loop goes on to close the remaining handles.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
    if (WaitForSingleObject(process, wait) != WAIT_OBJECT_0) ended = false;
    CloseHandle(process);
  }
  return ended;
}

std::wstring DistFolder() {
  // The build passes the Unix path; Wine's drive Z: is the Unix root.
  std::wstring path = L"Z:" + FromUtf8(MOTAVO_DIST_DIR);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  if (path.back() != L'\\') path += L'\\';
  return path;
}
