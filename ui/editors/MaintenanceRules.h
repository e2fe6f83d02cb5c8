#pragma once
// The arithmetic and the name rules of the maintenance editor and the part
// picker, apart from any window: the visit's total with its discount ("折")
// and tax, a changed part's cost, and how a typed name is found among the
// names already stored.
#include <string>
#include <vector>

// The money boxes of a visit. The discount is in "折": 10 is none, 9 is 90 %,
// 8.5 is 85 %, a value below 1 is the factor itself. The tax rate is a
// fraction; a larger number is taken as a percentage (17 becomes 0.17).
struct VisitCosts {
  double labour = 0;
  double other = 0;
  double parts = 0;
  double discount = 10;
  double taxRate = 0;
};

// The factor a discount stands for: 9 gives 0.9, 9.5 gives 0.95, 0.8 stays;
// 10 and a figure that is not finite give 1 (no discount).
double DiscountFactor(double discount);
// 17 gives 0.17, 0.17 stays; a figure that is not finite gives 0.
double NormalizedTaxRate(double taxRate);
// The visit's total, with the tax rate normalized first.
double VisitTotal(const VisitCosts& costs);

// What is left of the parts amount after a part of that cost is taken off;
// never below 0.
double PartsAfterRemoval(double parts, double cost);

// A text read as a whole number the way the forms read quantities: the
// leading digits count, anything else gives 0.
int LeadingInteger(const std::wstring& text);
// The cost of quantity parts at the unit price, "%.2f". (Prices typed as text
// are read with LeadingNumber of RecordRules.h.)
std::wstring PartCost(const std::wstring& quantity, double unitPrice);

// A name as the visit stores it: every ASCII blank removed.
std::wstring StoredName(const std::wstring& typed);
// Whether two names are the same once blanks are removed, ignoring the case
// of Latin letters.
bool SameName(const std::wstring& a, const std::wstring& b);
// The first entry that is the same name as typed, or -1.
int FindName(const std::vector<std::wstring>& entries, const std::wstring& typed);
