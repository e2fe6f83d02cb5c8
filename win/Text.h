#pragma once
// Text conversions. Windows work in UTF-16; every 8-bit boundary of the suite
// (SQL, stored values, config.ini, skin package names) is GBK, code page 936,
// named explicitly so the machine's ANSI code page never matters.
#include <cstddef>
#include <string>

constexpr unsigned kGbkCodePage = 936;

std::string ToGbk(const std::wstring& text);
std::wstring FromGbk(const std::string& bytes);
std::wstring FromGbk(const char* bytes);  // nullptr gives ""
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& bytes);

// Bytes the text takes in GBK: a Chinese character counts two.
std::size_t GbkByteLength(const std::wstring& text);

// The longest prefix that fits in maxBytes of GBK, never splitting a character.
std::wstring TruncateToGbkBytes(const std::wstring& text, std::size_t maxBytes);

// Removes ASCII spaces only; full-width spaces and other blanks stay.
std::wstring RemoveAsciiSpaces(const std::wstring& text);
