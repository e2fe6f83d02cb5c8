/*
 * Opens a target through the shell, passing no arguments or working directory.
 */
#include "win/Shell.h"

#include <shellapi.h>

void ShellOpen(HWND owner, const std::wstring& target) {
  ShellExecuteW(owner, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
