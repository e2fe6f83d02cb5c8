#pragma once
// printf-style formatting of a statement or a text. No windows.h.
#include <string>

// The whole text however long: a statement cut short could lose its where
// clause and change every row. An empty text when the format cannot be
// written at all (never a shortened one).
std::wstring FormatText(const wchar_t* format, ...);
