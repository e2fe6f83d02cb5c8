#include "ui/editors/RecordRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <cwctype>

namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
}  // namespace

double LeadingNumber(const std::wstring& text) {
  // Only plain decimal notation counts: no hexadecimal, "inf" or "nan".
  std::size_t at = 0;
  while (at < text.size() && std::iswspace(text[at])) ++at;
  std::size_t start = at;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == L'.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return 0;
  if (at < text.size() && (text[at] == L'e' || text[at] == L'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == L'+' || text[exponent] == L'-')) ++exponent;
    if (exponent < text.size() && IsDigit(text[exponent])) {
      at = exponent;
      while (at < text.size() && IsDigit(text[at])) ++at;
    }
  }
  double value = std::wcstod(text.substr(start, at - start).c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

bool ParseReading(const std::wstring& text, int& reading) {
  std::size_t at = 0;
  while (at < text.size() && std::iswspace(text[at])) ++at;
  bool negative = at < text.size() && text[at] == L'-';
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) ++at;
  // Counted without overflow: any reading past the limit is refused whole.
  long long value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    value = value * 10 + (text[at] - L'0');
    if (value > kMaxOdometer) return false;
  }
  if (negative && value != 0) return false;
  reading = static_cast<int>(value);
  return true;
}

FuelField RecomputeFuel(FuelFigures& figures) {
  // A figure that would not be finite (a price of 1e-320 typed) is left as it
  // is: the form never shows "inf".
  auto set = [](double& figure, double value, FuelField field) {
    if (!std::isfinite(value)) return FuelField::None;
    figure = value;
    return field;
  };
  if (figures.price > 0) {
    if (figures.money > 0) return set(figures.amount, figures.money / figures.price, FuelField::Amount);
    if (figures.amount > 0) return set(figures.money, figures.price * figures.amount, FuelField::Money);
    return FuelField::None;
  }
  if (figures.money > 0 && figures.amount > 0)
    return set(figures.price, figures.money / figures.amount, FuelField::Price);
  return FuelField::None;
}

FuelField UnfitFuelFigure(const FuelFigures& figures) {
  auto unfit = [](double figure) { return !(figure >= 0 && figure <= kMaxFuelFigure); };
  if (unfit(figures.money)) return FuelField::Money;
  if (unfit(figures.amount)) return FuelField::Amount;
  if (unfit(figures.price)) return FuelField::Price;
  return FuelField::None;
}

std::wstring FormatText(const wchar_t* format, ...) {
  // Grown until the whole text fits: a statement cut short could lose its
  // where clause and change every row.
  for (std::size_t size = 1024; size <= (std::size_t{1} << 24); size *= 4) {
    std::wstring text(size, L'\0');
    va_list args;
    va_start(args, format);
    int length = std::vswprintf(text.data(), size, format, args);
    va_end(args);
    if (length >= 0 && static_cast<std::size_t>(length) < size) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
  }
  return std::wstring();  // refused whole, never shortened
}

std::wstring DateText(const CalendarDate& date) {
  wchar_t text[32] = {};
  std::swprintf(text, 32, L"%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

namespace {
// One number of a date as "%d" reads it (blanks, a sign, digits), but a
// number past the int range stays past it instead of wrapping round into a
// plausible year.
bool ReadDateNumber(const std::wstring& text, std::size_t& at, int& value) {
  while (at < text.size() && std::iswspace(text[at])) ++at;
  bool negative = at < text.size() && text[at] == L'-';
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) ++at;
  if (at >= text.size() || !IsDigit(text[at])) return false;
  long long number = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at)
    number = std::min(number * 10 + (text[at] - L'0'), 1LL + INT_MAX);
  number = negative ? -number : number;
  value = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
  return true;
}
}  // namespace

bool ReadDateFields(const std::wstring& text, int& year, int& month, int& day, std::size_t& end) {
  std::size_t at = 0;
  if (!ReadDateNumber(text, at, year)) return false;
  for (int* field : {&month, &day}) {
    if (at >= text.size() || text[at] != L'-') return false;
    ++at;
    if (!ReadDateNumber(text, at, *field)) return false;
  }
  end = at;
  return true;
}

bool ParseDateText(const std::wstring& text, CalendarDate& date) {
  int year = 0, month = 0, day = 0;
  std::size_t end = 0;
  if (!ReadDateFields(text, year, month, day, end)) return false;
  if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  date = {year, month, day};
  return true;
}

std::wstring CategoryEntryText(const std::wstring& categoryCode, const std::wstring& description) {
  static const struct {
    const wchar_t* code;
    const wchar_t* word;
  } kKinds[] = {{L"maintenance", L"保养"}, {L"repair", L"维修"}, {L"Fee", L"缴费"},
                {L"payment", L"费用"}};
  std::wstring kind = categoryCode;
  for (const auto& entry : kKinds) {
    if (kind.find(entry.code) != std::wstring::npos) kind = entry.word;
  }
  return kind + L"-" + description;
}
