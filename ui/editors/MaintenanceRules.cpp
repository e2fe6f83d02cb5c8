/*
 * Holds the arithmetic and name matching behind a maintenance visit, as functions that keep no
 * state. The total combines the costs with a discount and tax rate first brought to fractions,
 * while name lookup compares cleaned, case-folded text.
 */
#include "ui/editors/MaintenanceRules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/editors/RecordRules.h"
#include "win/Text.h"

double DiscountFactor(double discount) {
  // Infinity would never get below 1, and a stored 100 would stop at 10 on
  // its way down: neither may hang the editor or multiply the total.
  if (!std::isfinite(discount) || discount == 10) return 1;
  // Both 8.5 and 85 end as 0.85; 10 has to be caught above, or it would shrink to 0.1.
  double factor = discount;
  while (factor >= 1) factor *= 0.1;
  return factor;
}

// A rate typed as a percentage is scaled down: 17 becomes 1.7, then 0.17. Exactly 1 stays 1, a tax
// of 100%.
double NormalizedTaxRate(double taxRate) {
  if (!std::isfinite(taxRate)) return 0;  // a damaged figure is no tax
  while (taxRate > 1) taxRate *= 0.1;
  return taxRate;
}

double VisitTotal(const VisitCosts& costs) {
  double sum = costs.labour + costs.other + costs.parts;
  // Costs of 300 with discount 9 and tax 0.1 give 300 * 0.9 * 1.1 = 297.
  return sum * DiscountFactor(costs.discount) * (1 + NormalizedTaxRate(costs.taxRate));
}

double PartsAfterRemoval(double parts, double cost) {
  double left = parts - cost;
  return left < 0 ? 0 : left;
}

int LeadingInteger(const std::wstring& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
  long long value = 0;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    value = value * 10 + (text[at] - L'0');
    // Testing after each digit also stops a long digit string before it can overflow the long
    // long.
    if (value > INT_MAX) return 0;  // no quantity is that large: count none
  }
  return static_cast<int>(negative ? -value : value);
}

std::wstring PartCost(const std::wstring& quantity, double unitPrice) {
  return FormatFixed(static_cast<double>(LeadingInteger(quantity)) * unitPrice, 2);
}

std::wstring StoredName(const std::wstring& typed) { return RemoveAsciiSpaces(typed); }

namespace {
wchar_t FoldLatin(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }
}  // namespace

// Spaces and the case of A to Z do not count, so "Oil Change" equals "oilchange".
bool SameName(const std::wstring& a, const std::wstring& b) {
  std::wstring left = StoredName(a);
  std::wstring right = StoredName(b);
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(),
                    [](wchar_t x, wchar_t y) { return FoldLatin(x) == FoldLatin(y); });
}

// Returns the index of the first match, or -1, which Save takes as a new name to store.
int FindName(const std::vector<std::wstring>& entries, const std::wstring& typed) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (SameName(entries[i], typed)) return static_cast<int>(i);
  return -1;
}
