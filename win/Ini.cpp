/*
 * Reads and writes ini entries through the system's profile calls, converting between wide text
 * and GBK bytes on both sides.
 */
#include "win/Ini.h"

#include <windows.h>

#include <vector>

#include "win/Text.h"

std::wstring ReadProfileText(const std::wstring& section, const std::wstring& key,
                             const std::wstring& fallback, std::size_t bufferBytes,
                             const std::wstring& file) {
  if (bufferBytes == 0) return {};
  std::vector<char> buffer(bufferBytes, '\0');
  // One byte goes to the terminator, so a bufferBytes of 8 returns at most 7 bytes of value; got
  // leaves the terminator out.
  DWORD got = GetPrivateProfileStringA(ToGbk(section).c_str(), ToGbk(key).c_str(),
                                       ToGbk(fallback).c_str(), buffer.data(),
                                       static_cast<DWORD>(bufferBytes), ToGbk(file).c_str());
  return FromGbk(std::string(buffer.data(), got));
}

bool WriteProfileText(const std::wstring& section, const std::wstring& key,
                      const std::wstring& value, const std::wstring& file) {
  // None of these pointers is null, so an empty value is written as an empty entry rather than
  // deleting the key.
  return WritePrivateProfileStringA(ToGbk(section).c_str(), ToGbk(key).c_str(),
                                    ToGbk(value).c_str(), ToGbk(file).c_str()) != FALSE;
}
