#include "ui/editors/MaintenanceRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "win/Text.h"

double DiscountFactor(double discount) {
  double factor = discount;
  while (factor >= 1 && factor != 10) factor *= 0.1;
  return factor;
}

double NormalizedTaxRate(double taxRate) {
  while (taxRate > 1) taxRate *= 0.1;
  return taxRate;
}

double VisitTotal(const VisitCosts& costs) {
  double sum = costs.labour + costs.other + costs.parts;
  double tax = 1 + NormalizedTaxRate(costs.taxRate);
  if (costs.discount == 10) return sum * tax;
  return sum * DiscountFactor(costs.discount) * tax;
}

double PartsAfterRemoval(double parts, double cost) {
  double left = parts - cost;
  return left < 0 ? 0 : left;
}

std::wstring MoneyText(double value) {
  wchar_t text[64] = {};
  std::swprintf(text, 64, L"%.2f", value);
  return text;
}

int LeadingInteger(const std::wstring& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
  long long value = 0;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    value = value * 10 + (text[at] - L'0');
    if (value > 2147483647LL) return 0;  // no quantity is that large: count none
  }
  return static_cast<int>(negative ? -value : value);
}

double LeadingNumber(const std::wstring& text) {
  // Only a plain decimal number counts: no hexadecimal, "inf" or "nan", which
  // would not make a number in a statement.
  auto digits = [&text](std::size_t at) {
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') ++at;
    return at;
  };
  std::size_t begin = 0;
  while (begin < text.size() && (text[begin] == L' ' || text[begin] == L'\t')) ++begin;
  std::size_t at = begin;
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) ++at;
  std::size_t whole = digits(at);
  std::size_t end = whole;
  if (end < text.size() && text[end] == L'.') end = digits(end + 1);
  if (end - at < 2 && whole == at) return 0;  // no digit at all
  if (end < text.size() && (text[end] == L'e' || text[end] == L'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == L'-' || text[exponent] == L'+')) ++exponent;
    if (digits(exponent) > exponent) end = digits(exponent);
  }
  double value = std::wcstod(text.substr(begin, end - begin).c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

std::wstring PartCost(const std::wstring& quantity, double unitPrice) {
  return MoneyText(static_cast<double>(LeadingInteger(quantity)) * unitPrice);
}

std::wstring StoredName(const std::wstring& typed) { return RemoveAsciiSpaces(typed); }

namespace {
wchar_t FoldLatin(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }
}  // namespace

bool SameName(const std::wstring& a, const std::wstring& b) {
  std::wstring left = StoredName(a);
  std::wstring right = StoredName(b);
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(),
                    [](wchar_t x, wchar_t y) { return FoldLatin(x) == FoldLatin(y); });
}

int FindName(const std::vector<std::wstring>& entries, const std::wstring& typed) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (SameName(entries[i], typed)) return static_cast<int>(i);
  return -1;
}
