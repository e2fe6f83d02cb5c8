#include "TestSupport.h"

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "win/Paths.h"
#include "win/Text.h"

MessageRecorder::MessageRecorder(int answer) : m_answer(answer) {
  m_previous = SetMessageAnswerer([this](const MessageRecord& message) {
    m_messages.push_back(message);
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
  static int counter = 0;
  m_path = GetTempFolder() + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L"\\";
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  // SHFileOperation wants a double-terminated list and no trailing backslash.
  std::wstring from = m_path.substr(0, m_path.size() - 1);
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&operation);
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

std::wstring DistFolder() {
  // The build passes the Unix path; Wine's drive Z: is the Unix root.
  std::wstring path = L"Z:" + FromUtf8(MOTAVO_DIST_DIR);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  if (path.back() != L'\\') path += L'\\';
  return path;
}
