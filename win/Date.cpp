/*
 * Writes a calendar day as text and reads it back, number by number with a dash between, rejecting
 * values outside the accepted ranges.
 */
#include "win/Date.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// One number of a date as "%d" reads it (blanks, a sign, digits), but a
// number past the int range stays past it instead of wrapping round.
bool ReadDateNumber(const std::wstring& text, std::size_t& at, int& value) {
  while (at < text.size() && std::iswspace(text[at])) ++at;
  bool negative = at < text.size() && text[at] == L'-';
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) ++at;
  if (at >= text.size() || !IsDigit(text[at])) return false;
  long long number = 0;
  // Capping at 2147483648 in each round keeps the product from overflowing however many digits
  // follow; the clamp below then gives INT_MAX or INT_MIN, which fails the range checks in
  // ParseDate.
  for (; at < text.size() && IsDigit(text[at]); ++at)
    number = std::min(number * 10 + (text[at] - L'0'), 1LL + INT_MAX);
  number = negative ? -number : number;
  value = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
  return true;
}
}  // namespace

std::wstring DateText(const CalendarDate& date) {
  wchar_t text[48] = {};
  std::swprintf(text, 48, L"%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::optional<CalendarDate> ParseDate(const std::wstring& text, DateTail tail) {
  CalendarDate date;
  std::size_t at = 0;
  if (!ReadDateNumber(text, at, date.year)) return std::nullopt;
  // The reader stops at the first non-digit, so in 2006-05-02 the dash at index 4 is still waiting
  // here.
  for (int* field : {&date.month, &date.day}) {
    if (at >= text.size() || text[at] != L'-') return std::nullopt;
    ++at;
    if (!ReadDateNumber(text, at, *field)) return std::nullopt;
  }
  // With Allowed, 2006-05-02 10:30 is read as its day; with Refused, even a trailing blank fails.
  if (tail == DateTail::Refused && at != text.size()) return std::nullopt;
  if (date.year < 1601 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > 31)
    return std::nullopt;
  return date;
}
