#pragma once
// A picture of the whole desktop that every program of the Wine prefix shares.
#include <string>

// Writes the desktop as a PNG file; false when it could not be captured or written.
bool SaveDesktopPng(const std::wstring& path);
