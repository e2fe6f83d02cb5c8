#include "ui/main/MainFigures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "win/NumberText.h"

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
std::wstring SumText(const std::optional<std::string>& sum) {
  if (!sum || sum->empty()) return L"0.00";
  return std::wstring(sum->begin(), sum->end());  // SQLite's numbers are ASCII
}
double SumValue(const std::optional<std::string>& sum) {
  return sum ? std::atof(sum->c_str()) : 0.0;
}

// "YYYY-MM-DD" -> year * 12 + month, for month differences.
int MonthIndex(const std::string& date) {
  int year = std::atoi(date.substr(0, 4).c_str());
  int month = date.size() > 5 ? std::atoi(date.substr(5, 2).c_str()) : 0;
  return year * 12 + month;
}
}  // namespace

MonthFigures MonthFiguresFrom(const MonthSums& sums) {
  MonthFigures figures;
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
    latest = std::max(latest, log.latestDate);
    earliest = std::min(earliest, log.earliestDate);
    high = std::max(high, log.latestReading);
    low = std::min(low, log.earliestReading);
  }
  int months = MonthIndex(latest) - MonthIndex(earliest);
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
