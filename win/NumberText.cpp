#include "win/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

std::wstring TrimBlanks(const std::wstring& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::wstring FormatSignificant(double value, int digits) {
  // Room for the longest "%.*g" of a double with up to 17 digits.
  wchar_t buffer[64] = {};
  std::swprintf(buffer, 64, L"%.*g", digits, value);
  return buffer;
}

std::wstring FormatDouble(double value) { return FormatSignificant(value, DBL_DIG); }
std::wstring FormatFloat(float value) { return FormatSignificant(value, FLT_DIG); }

bool ParseFormDouble(const std::wstring& text, double& value) {
  std::wstring trimmed = TrimBlanks(text);
  // Plain decimal notation only: no hexadecimal, "inf" or "nan".
  if (trimmed.empty() || trimmed.find_first_not_of(L"0123456789+-.eE") != std::wstring::npos)
    return false;
  wchar_t* end = nullptr;
  double parsed = std::wcstod(trimmed.c_str(), &end);
  if (end != trimmed.c_str() + trimmed.size()) return false;
  // "1e999" would be stored and summed as infinity.
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

double CellNumber(const char* cell) {
  if (!cell) return 0.0;
  // [-]digits[.digits]: from_chars reads this exactly as strtod does.
  const char* end = cell + (*cell == '-');
  bool digits = false;
  while (*end >= '0' && *end <= '9') ++end, digits = true;
  if (*end == '.') {
    ++end;
    while (*end >= '0' && *end <= '9') ++end, digits = true;
  }
  double value = 0.0;
  if (digits && *end == '\0') {
    const std::from_chars_result read = std::from_chars(cell, end, value);
    if (read.ec == std::errc() && read.ptr == end) return value;
  }
  // Blanks, a sign, an exponent, text after the number, or out of range.
  return std::atof(cell);
}

bool ParseFormInt(const std::wstring& text, int& value) {
  std::wstring trimmed = TrimBlanks(text);
  if (trimmed.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  long long parsed = std::wcstoll(trimmed.c_str(), &end, 10);
  if (end != trimmed.c_str() + trimmed.size() || errno == ERANGE) return false;
  if (parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

int ProfileInt(const std::wstring& value) {
  std::size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == L'-' || value[i] == L'+')) negative = value[i++] == L'-';
  long long result = 0;
  for (; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i) {
    result = result * 10 + (value[i] - L'0');
    // "4294967296" must not wrap round to 0 and turn a flag off.
    if (result > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return static_cast<int>(negative ? -result : result);
}

std::wstring FormatFixed(double value, int decimals) {
  int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  if (length <= 0) return std::wstring();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  text.resize(static_cast<std::size_t>(length));
  return std::wstring(text.begin(), text.end());  // digits, sign and point only
}

std::wstring FormatShortest(double value) {
  // The fewest significant digits that read back as the same number.
  // An exponent only where more digits could not avoid it: 10 is "10", not "1e+01".
  double size = std::fabs(value);
  bool plain = size >= 1e-4 && size < 1e17;
  for (int digits = 1; digits <= 17; ++digits) {
    std::wstring text = FormatSignificant(value, digits);
    if (plain && text.find(L'e') != std::wstring::npos) continue;
    if (std::wcstod(text.c_str(), nullptr) == value) return text;
  }
  return FormatSignificant(value, 17);
}

float ClampedFloat(double value) {
  // Converting a double beyond the float range is undefined behaviour.
  if (std::isnan(value)) return 0;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}
