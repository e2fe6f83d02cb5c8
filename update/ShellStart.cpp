#include "update/ShellStart.h"

#include <windows.h>
#include <shellapi.h>

void StartProgramThroughShell(const std::wstring& program) {
  ShellExecuteW(nullptr, L"open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
