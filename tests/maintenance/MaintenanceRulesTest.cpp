/*
 * Checks the arithmetic and list rules behind the maintenance forms by calling them directly, with
 * no window opened. Most tests run a local table of cases through a rule and compare the result,
 * adding the case's name or input to the failure text. The last test instead carries one
 * ChangedParts object through adds and removals, so its checks depend on the order they stand in.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "ui/editors/ChangedParts.h"
#include "ui/editors/MaintenanceRules.h"
#include "ui/editors/RecordRules.h"
#include "win/Text.h"

namespace {

// The first three figures are amounts and are added, then multiplied by the discount factor and by
// one plus the tax rate: (100 + 0 + 50) * 0.9 * 1.17 = 157.95.
TEST(VisitTotal, DiscountAndTax) {
  struct Case {
    const char* name;
    VisitCosts costs;
    const wchar_t* total;
  };
  const Case cases[] = {
      {"9 折 and 17 % tax", {100, 0, 50, 9, 0.17}, L"157.95"},
      {"no discount, no tax", {100, 0, 50, 10, 0}, L"150.00"},
      {"discount 0 costs nothing", {100, 0, 50, 0, 0.17}, L"0.00"},
      {"9.5 折 is 95 %", {100, 0, 0, 9.5, 0}, L"95.00"},
      {"8.5 折 is 85 %", {40, 40, 20, 8.5, 0}, L"85.00"},
      {"below 1 the discount is the factor", {100, 0, 0, 0.8, 0}, L"80.00"},
      {"tax typed as a percentage", {100, 0, 0, 10, 17}, L"117.00"},
      {"every amount counts", {10.5, 2.25, 7.25, 10, 0}, L"20.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(VisitTotal(c.costs), 2), c.total) << c.name;
}

TEST(VisitTotal, FactorsBehindTheTotal) {
  struct Case {
    double typed;
    double discountFactor;
    double taxRate;
  };
  const Case cases[] = {{9, 0.9, 0.9},   {9.5, 0.95, 0.95}, {0.8, 0.8, 0.8},
                      {0, 0, 0},       {1, 0.1, 1},       {17, 0.17, 0.17}};
  for (const Case& c : cases) {
    EXPECT_NEAR(DiscountFactor(c.typed), c.discountFactor, 1e-12) << "discount " << c.typed;
    EXPECT_NEAR(NormalizedTaxRate(c.typed), c.taxRate, 1e-12) << "tax " << c.typed;
  }
  // The tax box shows the rate with 15 significant digits: 17 must read 0.17.
  wchar_t shown[32];
  // Fifteen digits hide the tiny binary error that dividing can leave in the last places of a
  // double.
  std::swprintf(shown, 32, L"%.15g", NormalizedTaxRate(17));
  EXPECT_STREQ(shown, L"0.17");
}

TEST(VisitTotal, FiguresThatAreNoNumberEndAsNoDiscountAndNoTax) {
  // A damaged or foreign file may hold "1e999" or "inf": the loops that
  // bring a discount or tax below 1 never ended on infinity.
  struct Case {
    const char* name;
    double figure;
    double discountFactor;
    double taxRate;
  };
  // 100 comes down to 0.1 as a discount, past 10 and 1, but only to 1 as a tax.
  const Case cases[] = {
      {"infinity", INFINITY, 1, 0},
      {"minus infinity", -INFINITY, 1, 0},
      {"not a number", NAN, 1, 0},
      {"10 is no discount", 10, 1, 1},
      {"100 once stopped at 10 and multiplied the total", 100, 0.1, 1},
      {"the largest number", DBL_MAX, 0.17976931348623157, 0.17976931348623157},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DiscountFactor(c.figure), c.discountFactor, 1e-9) << c.name;
    EXPECT_NEAR(NormalizedTaxRate(c.figure), c.taxRate, 1e-9) << c.name;
    VisitCosts costs{100, 0, 0, c.figure, c.figure};
    double total = VisitTotal(costs);
    // The bound of 200 is reached by the figure 10: as a discount it gives the factor 1, as a tax
    // the rate 1, so 100 * 1 * 2.
    EXPECT_TRUE(std::isfinite(total) && total >= 0 && total <= 200) << c.name << ": " << total;
  }
}

TEST(ChangedPartCost, QuantityTimesUnitPrice) {
  struct Case {
    const wchar_t* quantity;
    float unitPrice;
    const wchar_t* cost;
  };
  // 19.9f is slightly below 19.9, yet three of them still round to 59.70. A quantity that is empty
  // or too large for a 32-bit int, such as 99999999999, counts as zero.
  const Case cases[] = {
      {L"2", 12.5f, L"25.00"},       {L"3", 19.9f, L"59.70"},  {L"1", 123457.0f, L"123457.00"},
      {L"", 15.0f, L"0.00"},         {L"0", 15.0f, L"0.00"},   {L"99999999999", 1.0f, L"0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PartCost(c.quantity, c.unitPrice), c.cost) << ToUtf8(c.quantity) << " x " << c.unitPrice;
}

TEST(ChangedPartCost, RemovingAPartNeverLeavesANegativeAmount) {
  EXPECT_DOUBLE_EQ(PartsAfterRemoval(35, 25), 10);
  EXPECT_DOUBLE_EQ(PartsAfterRemoval(25, 25), 0);
  // 10 less 25 would be -15, so the result is held at 0.
  EXPECT_DOUBLE_EQ(PartsAfterRemoval(10, 25), 0);
}

TEST(TypedNumbers, PriceTextReadAsANumber) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* stored;
  };
  // Leading blanks are skipped and text after the number is ignored, so " 8.25元" gives 8.25. Text
  // that does not start with a number gives 0.
  const Case cases[] = {
      {L"15", L"15.00"},     {L"12.5", L"12.50"}, {L"abc", L"0.00"},  {L"", L"0.00"},
      {L" 8.25元", L"8.25"}, {L".5", L"0.50"},    {L"-3", L"-3.00"},  {L"1e3", L"1000.00"},
      // These would not make a number inside a statement.
      {L"1e999", L"0.00"},   {L"nan", L"0.00"},   {L"inf", L"0.00"},  {L"0x1A", L"0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(LeadingNumber(c.typed), 2), c.stored) << ToUtf8(c.typed);
}

// The result is the index of the first match, or -1. Blanks and letter case are ignored on both
// sides, but the whole name must agree, so the start of a longer name is no match.
TEST(NameLookup, ExactBlankFreeAndCaseInsensitive) {
  struct Case {
    const char* name;
    std::vector<std::wstring> entries;
    const wchar_t* typed;
    int found;
  };
  const Case cases[] = {
      {"a longer name is another name", {L"ABCD"}, L"ABC", -1},
      {"found behind a longer name", {L"ABCD", L"AB"}, L"AB", 1},
      {"the first entry counts", {L"AB", L"ABCD"}, L"AB", 0},
      {"letter case does not matter", {L"ABC"}, L"abc", 0},
      {"a stored name with blanks", {L"机油 更换"}, L"机油更换", 0},
      {"blanks typed around and inside", {L"机油更换"}, L" 机油 更换 ", 0},
      {"Chinese names compare exactly", {L"更换机油滤清器"}, L"更换机油", -1},
      {"an empty list knows nothing", {}, L"A", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindName(c.entries, c.typed), c.found) << c.name;
  EXPECT_EQ(StoredName(L"机油 更换 "), L"机油更换");
}

TEST(ChangedPartsList, NewestFirstAndWhatASaveStores) {
  ChangedParts parts;
  // A row with loaded set stands for one the store already holds. The key is left alone here, so
  // the removals below work only if the list gives each row a key of its own.
  auto row = [](int id, bool loaded) {
    ChangedPart part;
    part.id = id;
    part.loaded = loaded;
    return part;
  };
  parts.AddAtTop(row(11, true));
  parts.AddAtTop(row(12, true));
  parts.AddAtTop(row(3, false));
  parts.AddAtTop(row(4, false));
  auto ids = [](const std::vector<ChangedPart>& rows) {
    std::vector<int> out;
    for (const ChangedPart& part : rows) out.push_back(part.id);
    return out;
  };
  EXPECT_EQ(ids(parts.Rows()), (std::vector<int>{4, 3, 12, 11})) << "newest at the top";
  EXPECT_EQ(ids(parts.ToInsert()), (std::vector<int>{3, 4})) << "picked rows, last shown first";

  // Rows are taken off by their key, whatever position a sort gave them.
  auto keyOf = [&parts](int id) {
    for (const ChangedPart& part : parts.Rows())
      if (part.id == id) return part.key;
    return -1;
  };
  EXPECT_EQ(parts.RemoveKey(keyOf(12)).id, 12);
  EXPECT_EQ(parts.RemoveKey(keyOf(4)).id, 4);
  EXPECT_EQ(parts.RemoveKey(999).id, 0) << "an unknown key takes nothing";
  EXPECT_EQ(ids(parts.Rows()), (std::vector<int>{3, 11}));
  EXPECT_EQ(parts.RemovedLoaded(), std::vector<int>{12}) << "only loaded rows are deleted from the store";
  // Row 4 was never in the store, so taking it off leaves nothing to delete and only row 3 to
  // insert.
  EXPECT_EQ(ids(parts.ToInsert()), std::vector<int>{3});
}

}  // namespace
