#pragma once
// Texts the system keeps for us: string resources and window texts.
#include <windows.h>

#include <string>

// A string resource of the program file; "" when it has none.
std::wstring ResourceString(UINT id);

// The whole text of a window or control.
std::wstring WindowText(HWND window);
