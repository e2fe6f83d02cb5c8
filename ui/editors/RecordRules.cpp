/*
 * Reads numbers out of typed text, keeps three fuel figures consistent and words the reminder pick
 * list, all without a window. The functions share no state and work on their arguments alone.
 * Numbers are taken from the start of a text, so a unit typed after them is ignored.
 */
#include "ui/editors/RecordRules.h"

#include <cmath>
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
  // The digit count covers both sides of the point, so ".5" and "5." are numbers while "." alone
  // gives 0.
  if (at < text.size() && text[at] == L'.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only with a digit after it: "2e3" gives 2000, while "2e+" stops at 2.
  if (at < text.size() && (text[at] == L'e' || text[at] == L'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == L'+' || text[exponent] == L'-')) ++exponent;
    if (exponent < text.size() && IsDigit(text[exponent])) {
      at = exponent;
      while (at < text.size() && IsDigit(text[at])) ++at;
    }
  }
  // Cut to the part matched above, so wcstod cannot read on into a form such as "0x10", which
  // gives 0 here.
  double value = std::wcstod(text.substr(start, at - start).c_str(), nullptr);
  // A number too large for a double, such as "1e999", comes back from wcstod as infinity and is
  // turned into 0.
  return std::isfinite(value) ? value : 0;
}

// Writes reading only on success: "120km" gives 120 and "-0" gives 0, while "-5" and "1000000" are
// refused.
bool ParseReading(const std::wstring& text, int& reading) {
  std::size_t at = 0;
  while (at < text.size() && std::iswspace(text[at])) ++at;
  bool negative = at < text.size() && text[at] == L'-';
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) ++at;
  // Counted without overflow: any reading past the limit is refused whole.
  long long value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    value = value * 10 + (text[at] - L'0');
    // Testing after each digit keeps value at 9999999 or less, so no length of input can overflow
    // it.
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
    // Money 300 at price 7.5 sets the amount to 40; when money and amount are both given, money
    // wins.
    if (figures.money > 0) return set(figures.amount, figures.money / figures.price, FuelField::Amount);
    if (figures.amount > 0) return set(figures.money, figures.price * figures.amount, FuelField::Money);
    return FuelField::None;
  }
  if (figures.money > 0 && figures.amount > 0)
    return set(figures.price, figures.money / figures.amount, FuelField::Price);
  return FuelField::None;
}

FuelField UnfitFuelFigure(const FuelFigures& figures) {
  // Written as a negated range so that NaN, which fails both comparisons, counts as unfit.
  auto unfit = [](double figure) { return !(figure >= 0 && figure <= kMaxFuelFigure); };
  if (unfit(figures.money)) return FuelField::Money;
  if (unfit(figures.amount)) return FuelField::Amount;
  if (unfit(figures.price)) return FuelField::Price;
  return FuelField::None;
}

std::wstring CategoryEntryText(const std::wstring& categoryCode, const std::wstring& description) {
  static const struct {
    const wchar_t* code;
    const wchar_t* word;
  } kKinds[] = {{L"maintenance", L"保养"}, {L"repair", L"维修"}, {L"Fee", L"缴费"},
                {L"payment", L"费用"}};
  std::wstring kind = categoryCode;
  for (const auto& entry : kKinds) {
    // Matches anywhere in the code, so a code that contains "repair" becomes 维修; a code with none
    // of the words stays as it is.
    if (kind.find(entry.code) != std::wstring::npos) kind = entry.word;
  }
  return kind + L"-" + description;
}
