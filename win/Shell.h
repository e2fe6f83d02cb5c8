#pragma once
// Hands a file, a folder or a web address to the shell's "open" verb, as
// double-clicking it would: the program the system links to it shows it in a
// normal window. The result is not examined: nothing is reported when the
// target is missing or has no program.
#include <windows.h>

#include <string>

void ShellOpen(HWND owner, const std::wstring& target);
