/*
 * Asks the system for folders, in a form to which a file name can be appended directly.
 */
#include "win/Paths.h"

#include <windows.h>

std::wstring GetAppDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result equal to the buffer size means the path was cut, so the buffer doubles: 260, 520,
    // 1040.
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring GetTempFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  DWORD got = GetTempPathW(MAX_PATH + 1, buffer);
  std::wstring folder(buffer, got);
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}
