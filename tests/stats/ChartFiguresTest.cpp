/*
 * Checks the arithmetic behind the money chart without opening a window: the cells of a query row
 * become five amounts and a total, these become legend texts with percentages, and the amounts
 * give the top of the value axis. Each test runs a table of cases through one function.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ui/stats/ChartFigures.h"

namespace {
using Legend = std::array<std::wstring, kChartCategories>;

ChartTotals Totals(std::array<float, kChartCategories> amounts, float total) {
  ChartTotals totals;
  totals.amounts = amounts;
  // The total is taken as given and not summed up, so a case can hold one that differs from its
  // amounts.
  totals.total = total;
  return totals;
}
}  // namespace

// A share is the amount divided by the total, so 10 of 80 is 12.50%. A total of 0 must give 0.00%
// rather than the outcome of 0 / 0, and 0 / -20 is minus zero in floating point, whose sign must
// not show.
TEST(ChartFiguresTest, LegendGivesEachCategoryItsShare) {
  struct Case {
    const char* name;
    ChartTotals totals;
    Legend legend;
  };
  const Case cases[] = {
      {"no records",
       Totals({0, 0, 0, 0, 0}, 0),
       {L"保养:0.00%", L"维修:0.00%", L"燃料:0.00%", L"支出:0.00%", L"缴费:0.00%"}},
      {"fuel only",
       Totals({0, 0, 250, 0, 0}, 250),
       {L"保养:0.00%", L"维修:0.00%", L"燃料:100.00%", L"支出:0.00%", L"缴费:0.00%"}},
      {"a mixed period",
       Totals({100, 50, 250, 40, 60}, 500),
       {L"保养:20.00%", L"维修:10.00%", L"燃料:50.00%", L"支出:8.00%", L"缴费:12.00%"}},
      {"shares cut to two decimals, rounded",
       Totals({1, 1, 1, 0, 0}, 3),
       {L"保养:33.33%", L"维修:33.33%", L"燃料:33.33%", L"支出:0.00%", L"缴费:0.00%"}},
      {"a handed-over total that differs from the sum is the one used",
       Totals({10, 0, 30, 0, 0}, 80),
       {L"保养:12.50%", L"维修:0.00%", L"燃料:37.50%", L"支出:0.00%", L"缴费:0.00%"}},
      {"a negative total shows no minus zero",
       Totals({0, 0, -20, 0, 0}, -20),
       {L"保养:0.00%", L"维修:0.00%", L"燃料:100.00%", L"支出:0.00%", L"缴费:0.00%"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendTexts(c.totals), c.legend) << c.name;
}

TEST(ChartFiguresTest, TotalsFromAResultRow) {
  struct Case {
    const char* name;
    std::array<const char*, kChartCategories> cells;
    std::array<float, kChartCategories> amounts;
    float total;
  };
  const Case cases[] = {
      {"no records at all: every sum is NULL", {}, {0, 0, 0, 0, 0}, 0},
      {"SQLite's texts of the sums",
       {"17.5", "80", nullptr, "15.0", "120.25"},
       {17.5f, 80, 0, 15, 120.25f},
       232.75f},
      {"a plain conversion: text that is no number gives 0, a number stops at its end",
       {"abc", "12.5kg", nullptr, nullptr, nullptr},
       {0, 12.5f, 0, 0, 0},
       12.5f},
      {"the total adds in single precision, in column order",
       {"16777216", "1", "1", nullptr, nullptr},
       {16777216.0f, 1, 1, 0, 0},
       16777216.0f},
  };
  for (const Case& c : cases) {
    ChartTotals totals = TotalsFromCells(c.cells);
    EXPECT_EQ(totals.amounts, c.amounts) << c.name;
    // The comparison is exact because the order and precision of the sum matter: as a float,
    // 16777216 + 1 rounds back to 16777216, so both ones vanish. Adding in double would give
    // 16777218.
    EXPECT_EQ(totals.total, c.total) << c.name;
  }
}

// The top is the next 1, 2 or 5 times a power of ten, so 380 gives 500. Without a positive amount
// it is 100, and NaN and infinity are skipped, which leaves 40 and a top of 50.
TEST(ChartFiguresTest, ValueAxisReachesJustAboveTheTallestBar) {
  struct Case {
    const char* name;
    std::array<float, kChartCategories> amounts;
    double top;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"nothing to show", {0, 0, 0, 0, 0}, 100},
      {"a normal month: fuel 380", {120, 0, 380, 35.5f, 0}, 500},
      {"exactly a round number", {200, 0, 0, 0, 0}, 200},
      {"just above a round number", {0, 0, 201, 0, 0}, 500},
      {"below one yuan", {0.3f, 0, 0, 0, 0}, 0.5},
      {"a year of a big car", {0, 0, 0, 0, 123456}, 200000},
      {"negative amounts show nothing", {-50, 0, 0, 0, 0}, 100},
      {"no number is left out", {nan, 40, inf, 0, 0}, 50},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ValueAxisTop(c.amounts.data(), c.amounts.size()), c.top) << c.name;
}
