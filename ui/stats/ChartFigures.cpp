/*
 * Turns the expense sums of one period into what the chart draws. Either statement yields one row
 * of five sums, TotalsFromCells converts it, and LegendTexts and ValueAxisTop derive the labels
 * and the scale. Everything is matched by position, so a change in column order must be made in
 * both statements and in the category names together.
 */
#include "ui/stats/ChartFigures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/controls/ChartGeometry.h"
#include "win/Format.h"

namespace {
const wchar_t* const kCategoryNames[kChartCategories] = {L"保养", L"维修", L"燃料", L"支出",
                                                         L"缴费"};
}  // namespace

ChartTotals TotalsFromCells(const std::array<const char*, kChartCategories>& cells) {
  ChartTotals totals;
  for (int c = 0; c < kChartCategories; ++c) {
    const char* cell = cells[static_cast<std::size_t>(c)];
    float amount = cell ? static_cast<float>(std::atof(cell)) : 0.0f;
    totals.amounts[static_cast<std::size_t>(c)] = amount;
    totals.total = totals.total + amount;
  }
  return totals;
}

std::array<std::wstring, kChartCategories> LegendTexts(const ChartTotals& totals) {
  std::array<std::wstring, kChartCategories> texts;
  for (int c = 0; c < kChartCategories; ++c) {
    float share = 0.0f;
    // Amounts of 300 and 100 with a total of 400 give 75.00% and 25.00%. The test avoids a
    // division by zero.
    if (totals.total != 0.0f) share = totals.amounts[static_cast<std::size_t>(c)] / totals.total * 100.0f;
    // Negative zero compares equal to 0.0f, so the assignment replaces it with positive zero.
    if (share == 0.0f) share = 0.0f;  // no "-0.00%" when the total is negative
    texts[static_cast<std::size_t>(c)] =
        FormatText(L"%ls:%0.2f%%", kCategoryNames[c], static_cast<double>(share));
  }
  return texts;
}

// Each subquery is a sum without grouping and returns exactly one row, so joining the five gives
// one row even when nothing matches. A start after the end matches no day: all sums are NULL and
// become 0.
std::wstring RangeStatement(int carId, const CalendarDate& start, const CalendarDate& end) {
  std::wstring from = DateText(start), to = DateText(end);
  const wchar_t* s = from.c_str();
  const wchar_t* e = to.c_str();
  return FormatText(
      L"select a.a,b.b,c.c,d.d,e.e from   \t(select sum(Total) as a from maintenancelog where "
      L"isrepairtype=0 and CarID = %d\tand Date between ('%ls') and ('%ls')) a, \t(select "
      L"sum(Total) as b from maintenancelog where isrepairtype=1 and CarID = %d\tand Date "
      L"between ('%ls') and ('%ls')) b, \t(select sum(Cost) as c from FuelLog \twhere CarID = "
      L"%d and Date between ('%ls') and ('%ls')) c, \t(select sum(Cost) as d from Paymentslog "
      L"where IsFeesType=0 and CarID = %d\tand Date between ('%ls') and ('%ls')) d, \t(select "
      L"sum(Cost) as e from Paymentslog where IsFeesType=1 and CarID = %d\tand Date between "
      L"('%ls') and ('%ls')) e;",
      carId, s, e, carId, s, e, carId, s, e, carId, s, e, carId, s, e);
}

// The fourth column is IsFeesType=0 and the fifth IsFeesType=1, as in RangeStatement, whatever the
// aliases suggest.
std::wstring HistoryStatement(int carId) {
  return FormatText(
      L" select Maintenance.main ,Modify.mod ,Fuel.cost ,Fee.fcost ,Pay.pay  from\t\t(select "
      L"sum(Total) as main from maintenancelog where isrepairtype=0 and  CarID = %d) "
      L"Maintenance,\t\t(select sum(Total) as mod from maintenancelog where isrepairtype=1 and  "
      L"CarID = %d) Modify,\t\t(select sum(Cost) as cost from FuelLog  where CarID = %d) "
      L"Fuel,\t\t(select sum(Cost) as fcost from Paymentslog where IsFeesType=0 and  CarID = %d) "
      L"Fee,\t\t(select sum(Cost) as pay from Paymentslog where IsFeesType=1 and  CarID = %d) "
      L"Pay;",
      carId, carId, carId, carId, carId);
}

double ValueAxisTop(const float* values, std::size_t count) {
  constexpr double kNothingToShow = 100;
  double tallest = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (std::isfinite(values[i]) && values[i] > tallest) tallest = values[i];
  return tallest > 0 ? AutomaticMaximum(tallest) : kNothingToShow;
}
