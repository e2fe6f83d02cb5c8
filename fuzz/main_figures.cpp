// The expense panel's figures: money always shows two decimals and reads
// back as the amount, the month total adds the five sums, and the averages
// come out of any dates and readings without overflow.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "fuzz/FuzzCheck.h"
#include "ui/main/MainFigures.h"

namespace {
double Read(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

bool ShowsTwoDecimals(const std::wstring& text) {
  const std::size_t point = text.find(L'.');
  return point != std::wstring::npos && point + 3 == text.size() &&
         text.find_first_not_of(L"-0123456789.") == std::wstring::npos;
}

// A finite value has to read back within half a cent, as 2.345 does whether it is shown as 2.34 or
// 2.35. The relative 1e-15 covers the rounding of double arithmetic, which outgrows half a cent
// for very large amounts. Infinity and NaN have no decimals to check, so for them only an empty
// text fails.
bool IsMoneyOf(const std::wstring& text, double value) {
  if (!std::isfinite(value)) return !text.empty();
  return ShowsTwoDecimals(text) &&
         std::fabs(Read(text) - value) <= 0.005 + std::fabs(value) * 1e-15;
}

std::string FuzzDate(FuzzedDataProvider& input) {
  // One branch gives arbitrary text, the other the usual shape, though possibly for a day that
  // does not exist, such as 2023-02-31.
  if (input.ConsumeBool()) return input.ConsumeRandomLengthString(12);
  char date[16];
  std::snprintf(date, sizeof(date), "%04d-%02d-%02d", input.ConsumeIntegralInRange(0, 9999),
                input.ConsumeIntegralInRange(1, 12), input.ConsumeIntegralInRange(1, 31));
  return date;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const double amount = input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                                            : input.ConsumeFloatingPointInRange(-1e6, 1e6);
  FUZZ_CHECK(IsMoneyOf(FormatMoney(amount), amount));

  MonthSums sums;
  double total = 0;
  for (std::optional<std::string>* sum :
       {&sums.maintenance, &sums.repair, &sums.fuel, &sums.otherExpenses, &sums.fees}) {
    if (!input.ConsumeBool()) continue;
    const double value = input.ConsumeFloatingPointInRange(-1e9, 1e9);
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g", value);
    *sum = text;
    // The total adds what the text reads back as, so both sides start from the same digits; %.17g
    // writes enough of them to restore a double exactly. A sum skipped above stays without a value
    // and adds nothing.
    total += std::atof(text);
  }
  const MonthFigures figures = MonthFiguresFrom(sums);
  FUZZ_CHECK(IsMoneyOf(figures.total, total));
  FUZZ_CHECK(sums.fuel ? figures.fuel == std::wstring(sums.fuel->begin(), sums.fuel->end())
                       : figures.fuel == L"0.00");

  std::vector<LogSpan> logs(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (LogSpan& log : logs) {
    log.latestDate = FuzzDate(input);
    log.earliestDate = FuzzDate(input);
    log.latestReading = input.ConsumeIntegral<int>();
    log.earliestReading = input.ConsumeIntegral<int>();
  }
  const double overall = input.ConsumeFloatingPointInRange(0.0, 1e12);
  const Averages averages = AveragesFrom(overall, logs);
  for (const std::wstring* figure : {&averages.perDay, &averages.perMonth, &averages.perKilometre})
    FUZZ_CHECK(ShowsTwoDecimals(*figure));
  // The expected distance runs from the lowest earliest reading to the highest latest one over all
  // logs: 100 to 500 and 300 to 900 make 800, so an overall of 1600 gives 2.00. Two ints can lie
  // 4294967295 apart, hence long long. Without logs, high stays below low.
  long long high = std::numeric_limits<long long>::min();
  long long low = std::numeric_limits<long long>::max();
  for (const LogSpan& log : logs) {
    high = std::max<long long>(high, log.latestReading);
    low = std::min<long long>(low, log.earliestReading);
  }
  if (logs.empty() || high <= low)
    FUZZ_CHECK(averages.perKilometre == L"0.00");
  else
    FUZZ_CHECK(IsMoneyOf(averages.perKilometre, overall / static_cast<double>(high - low)));
  return 0;
}
