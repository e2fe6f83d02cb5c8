/*
 * Builds the SQL text for a car's expense sums and log dates and turns the answers into display
 * strings. It neither runs a statement nor touches a window: the five results of MonthSumsQuery go
 * to MonthFiguresFrom, while the overall total and the newest and oldest rows of the logs feed
 * AveragesFrom. The functions keep no state, so no order of calls is needed beyond having the
 * input.
 */
#include "ui/main/MainFigures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "win/NumberText.h"

// "123" gives 0,0,0,1,2,3 and "1234567" gives 2,3,4,5,6,7. A decimal point takes up a wheel of its
// own: "12.5" gives 0,0,1,2,0,5.
std::array<int, 6> OdometerDigits(const std::wstring& text) {
  std::array<int, 6> digits{};
  std::size_t count = std::min<std::size_t>(text.size(), digits.size());
  for (std::size_t k = 0; k < count; ++k) {
    wchar_t c = text[text.size() - 1 - k];
    digits[digits.size() - 1 - k] = (c >= L'0' && c <= L'9') ? c - L'0' : 0;
  }
  return digits;
}

std::wstring VehicleName(const std::wstring& maker, const std::wstring& model) {
  std::wstring name;
  for (wchar_t c : maker + model)
    if (c != L' ' && c != L'\n' && c != L'\r') name += c;
  return name;
}

std::wstring FormatMoney(double value) { return FormatFixed(value, 2); }

namespace {
// The five sums in MonthSums' order: maintenance, repair, fuel, other
// expenses, fees.
constexpr const wchar_t* kSumsQuery =
    L"select (select sum(Total) from maintenancelog where CarID=%d and isrepairtype=0%ls) as main,"
    L"(select sum(Total) from maintenancelog where CarID=%d and isrepairtype=1%ls) as mod,"
    L"(select sum(Cost) from FuelLog where CarID=%d%ls) as cost,"
    L"(select sum(Cost) from Paymentslog where CarID=%d and IsFeesType=0%ls) as fcost,"
    L"(select sum(Cost) from Paymentslog where CarID=%d and IsFeesType=1%ls) as pay;";

constexpr const wchar_t* kLogSpanQueries[] = {
    L"select date,odometer from fuellog where CarID=%d  order by date desc;",
    L"select date,odometer from maintenancelog where CarID=%d  order by date desc;",
    L"select date,odometer from paymentslog where CarID=%d  order by date desc ;"};

// Each sum's condition follows its own "where".
std::wstring SumsQuery(int carId, const wchar_t* condition) {
  std::wstring sql(2048, L'\0');
  // The condition goes in as an argument, so its own % is not read as a format. A negative result,
  // for text that does not fit the buffer, leaves an empty statement.
  int length = std::swprintf(sql.data(), sql.size(), kSumsQuery, carId, condition, carId,
                             condition, carId, condition, carId, condition, carId, condition);
  sql.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return sql;
}

std::wstring SumText(const std::optional<std::string>& sum) {
  if (!sum || sum->empty()) return L"0.00";
  return std::wstring(sum->begin(), sum->end());  // SQLite's numbers are ASCII
}
double SumValue(const std::optional<std::string>& sum) {
  return sum ? std::atof(sum->c_str()) : 0.0;
}

// "YYYY-MM-DD" -> year * 12 + month, for month differences.
int MonthIndex(const std::string& date) {
  // "2024-03-15" gives 2024 * 12 + 3 = 24291. A date of five characters or fewer counts as month
  // 0, which also keeps substr from starting past the end.
  int year = std::atoi(date.substr(0, 4).c_str());
  int month = date.size() > 5 ? std::atoi(date.substr(5, 2).c_str()) : 0;
  return year * 12 + month;
}
}  // namespace

std::wstring MonthSumsQuery(int carId, int year, int month) {
  wchar_t condition[40];
  // For 2024 and 3 this gives " and Date like '2024-03%'"; the leading space separates it from the
  // number it follows in the query.
  std::swprintf(condition, 40, L" and Date like '%04d-%02d%%'", year, month);
  return SumsQuery(carId, condition);
}

std::wstring OverallSumsQuery(int carId) { return SumsQuery(carId, L""); }

std::vector<std::wstring> LogSpanQueries(int carId) {
  std::vector<std::wstring> queries;
  for (const wchar_t* format : kLogSpanQueries) {
    wchar_t sql[128];
    std::swprintf(sql, 128, format, carId);
    queries.push_back(sql);
  }
  return queries;
}

MonthFigures MonthFiguresFrom(const MonthSums& sums) {
  MonthFigures figures;
  // Adds the numbers, not the displayed texts: sums of 17.3 and 0.05 are shown as stored but total
  // "17.35".
  figures.total = FormatMoney(SumValue(sums.maintenance) + SumValue(sums.repair) +
                              SumValue(sums.fuel) + SumValue(sums.otherExpenses) +
                              SumValue(sums.fees));
  figures.maintenance = SumText(sums.maintenance);
  figures.repair = SumText(sums.repair);
  figures.fuel = SumText(sums.fuel);
  figures.otherExpenses = SumText(sums.otherExpenses);
  figures.fees = SumText(sums.fees);
  return figures;
}

Averages AveragesFrom(double overallTotal, const std::vector<LogSpan>& logs) {
  Averages averages{L"0.00", L"0.00", L"0.00"};
  if (logs.empty()) return averages;
  std::string latest = logs.front().latestDate;
  std::string earliest = logs.front().earliestDate;
  int high = logs.front().latestReading;
  int low = logs.front().earliestReading;
  for (const LogSpan& log : logs) {
    // Comparing dates as text works because they are written year first and zero-padded.
    latest = std::max(latest, log.latestDate);
    earliest = std::min(earliest, log.earliestDate);
    high = std::max(high, log.latestReading);
    low = std::min(low, log.earliestReading);
  }
  int months = MonthIndex(latest) - MonthIndex(earliest);
  // From 2023-11-30 to 2024-02-01 is 24290 - 24287 = 3 months, so a total of 300 gives 100.00 a
  // month and 3.33 a day. Records within one calendar month keep both at "0.00", which also avoids
  // dividing by zero.
  if (months >= 1) {
    double perMonth = overallTotal / months;
    averages.perMonth = FormatMoney(perMonth);
    averages.perDay = FormatMoney(perMonth / 30);
  }
  // Readings near the int limits would overflow an int difference.
  long long kilometres = static_cast<long long>(high) - low;
  if (kilometres > 0)
    averages.perKilometre = FormatMoney(overallTotal / static_cast<double>(kilometres));
  return averages;
}

std::wstring ConsumptionFigure(const std::optional<double>& litresPer100Km) {
  if (!litresPer100Km) return L"-";
  return FormatFixed(*litresPer100Km, 2) + L" 升/百公里";
}
