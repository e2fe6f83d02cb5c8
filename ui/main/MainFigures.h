#pragma once
// The figures of the main window's vehicle and expense panels, computed from
// query results without any window: the odometer digits, the car's name, the
// month total and the averages.
#include <array>
#include <optional>
#include <string>
#include <vector>

// The six odometer wheels, left to right: the last six characters of the
// text, right-aligned; a character that is no digit counts 0.
std::array<int, 6> OdometerDigits(const std::wstring& text);

// Maker followed directly by model, with every space and line break removed.
std::wstring VehicleName(const std::wstring& maker, const std::wstring& model);

// Money as the panels show it: two decimals.
std::wstring FormatMoney(double value);

// The five month sums as SQLite returned them (nullopt: no record, NULL sum).
struct MonthSums {
  std::optional<std::string> maintenance, repair, fuel, otherExpenses, fees;
};
struct MonthFigures {
  std::wstring maintenance, repair, fuel, otherExpenses, fees, total;
};
// The statements that read one car's five sums in MonthSums' order: of one
// month, and of all time for the overall total.
std::wstring MonthSumsQuery(int carId, int year, int month);
std::wstring OverallSumsQuery(int carId);
// Each sum keeps SQLite's own text ("17.3"); an empty one shows "0.00"; the
// total adds them as numbers and shows two decimals.
MonthFigures MonthFiguresFrom(const MonthSums& sums);

// One log's latest and earliest record (its query ordered by date, newest first).
struct LogSpan {
  std::string latestDate, earliestDate;
  int latestReading = 0, earliestReading = 0;
};
struct Averages {
  std::wstring perDay, perMonth, perKilometre;
};
// The statements that read the date and reading of every record of a car's
// fuel, maintenance and payment logs, newest first. The payment log has no
// reading: its statement fails and it takes no part.
std::vector<std::wstring> LogSpanQueries(int carId);
// Whole calendar months from the earliest to the latest record (days do not
// count); a month has 30 days for the daily figure.
Averages AveragesFrom(double overallTotal, const std::vector<LogSpan>& logs);

// Litres per 100 km as the statistics show it: "7.85 升/百公里", or "-" when
// no tank has been closed.
std::wstring ConsumptionFigure(const std::optional<double>& litresPer100Km);
