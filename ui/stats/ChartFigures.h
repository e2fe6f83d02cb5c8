#pragma once
// The chart window's figures, without any window: the five amounts of a
// period and their total in single precision, the legend texts with each
// category's share, and the two statements that read a period.
#include <array>
#include <cstddef>
#include <string>

#include "win/Date.h"

// Columns in this order everywhere: maintenance, repair, fuel, other
// expenses, fees.
constexpr int kChartCategories = 5;

struct ChartTotals {
  std::array<float, kChartCategories> amounts{};
  float total = 0;
};

// The five cells of a result row (nullptr: SQL NULL, no record of that
// kind). Each cell is read as a plain number (text that is none gives 0);
// the total adds the five in column order in single precision.
ChartTotals TotalsFromCells(const std::array<const char*, kChartCategories>& cells);

// "保养:12.50%" ... "缴费:0.00%": each amount's share of the total, two
// decimals; every share is 0.00% when the total is 0.
std::array<std::wstring, kChartCategories> LegendTexts(const ChartTotals& totals);

// The top of the value axis: a round number (1, 2 or 5 times a power of ten)
// at or just above the tallest bar, so that a normal month's bars fill the
// plot; 100 when nothing is above 0. Values that are no number are left out.
double ValueAxisTop(const float* values, std::size_t count);

// The five sums of one car between two days, both days included.
std::wstring RangeStatement(int carId, const CalendarDate& start, const CalendarDate& end);
// The five sums of one car's whole history.
std::wstring HistoryStatement(int carId);
