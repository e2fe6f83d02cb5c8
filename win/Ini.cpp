#include "win/Ini.h"

#include <windows.h>

#include <vector>

#include "win/Text.h"

std::wstring ReadProfileText(const std::wstring& section, const std::wstring& key,
                             const std::wstring& fallback, std::size_t bufferBytes,
                             const std::wstring& file) {
  if (bufferBytes == 0) return {};
  std::vector<char> buffer(bufferBytes, '\0');
  DWORD got = GetPrivateProfileStringA(ToGbk(section).c_str(), ToGbk(key).c_str(),
                                       ToGbk(fallback).c_str(), buffer.data(),
                                       static_cast<DWORD>(bufferBytes), ToGbk(file).c_str());
  return FromGbk(std::string(buffer.data(), got));
}

bool WriteProfileText(const std::wstring& section, const std::wstring& key,
                      const std::wstring& value, const std::wstring& file) {
  return WritePrivateProfileStringA(ToGbk(section).c_str(), ToGbk(key).c_str(),
                                    ToGbk(value).c_str(), ToGbk(file).c_str()) != FALSE;
}

int ProfileInt(const std::wstring& value) {
  std::size_t i = 0;
  while (i < value.size() && (value[i] == L' ' || value[i] == L'\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == L'-' || value[i] == L'+')) negative = value[i++] == L'-';
  long long result = 0;
  for (; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i) {
    result = result * 10 + (value[i] - L'0');
    if (result > 0x7fffffff) break;
  }
  return static_cast<int>(negative ? -result : result);
}
