// What the record editors, the profile sheet, the chart and the backup names
// read and write: a leading number is always finite and the same whatever
// follows it; an odometer reading is accepted only within the wheels; money
// and quantities are stored whole and read back as the number; a statement
// is never cut short; fuel figures stay within their bounds and litres keep
// three decimals; a visit's discount and tax end as factors for every double
// (infinity and NaN too); chart figures, backup names and dates are total
// over their whole argument range.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "data/BackupNames.h"
#include "fuzz/FuzzCheck.h"
#include "ui/controls/ChartGeometry.h"
#include "ui/editors/MaintenanceRules.h"
#include "ui/editors/RecordRules.h"
#include "ui/editors/VehicleProfile.h"
#include "win/Date.h"
#include "win/Format.h"
#include "win/NumberText.h"
#include "win/Text.h"

// The one function of the Windows text layer the maintenance rules use.
std::wstring RemoveAsciiSpaces(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c != L' ') out.push_back(c);
  return out;
}

namespace {
const std::wstring kAlphabet = L"0123456789+-.eE \t9999";

bool NearlyEqual(double a, double b, double absolute) {
  return std::fabs(a - b) <= absolute + 1e-12 * std::fabs(b);
}

// Any double at all, infinities, NaN and the subnormal numbers included.
double AnyDouble(FuzzedDataProvider& input) {
  const std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void CheckStatementsAndFuel(FuzzedDataProvider& input) {
  // A statement is whole however long its figures are written.
  const std::wstring price = FormatFixed(AnyDouble(input), 2);
  const std::wstring amount = FormatFixed(AnyDouble(input), 3);
  const int id = input.ConsumeIntegral<int>();
  const std::wstring sql =
      FormatText(L"update FuelLog set Price=%ls,Amount=%ls,Comments=? where ID=%d;",
                 price.c_str(), amount.c_str(), id);
  FUZZ_CHECK(sql == L"update FuelLog set Price=" + price + L",Amount=" + amount +
                        L",Comments=? where ID=" + std::to_wstring(id) + L";");

  // What a fuel form stores lies within its bounds.
  FuelFigures fuel{AnyDouble(input), AnyDouble(input), AnyDouble(input)};
  if (UnfitFuelFigure(fuel) == FuelField::None) {
    for (double figure : {fuel.money, fuel.amount, fuel.price})
      FUZZ_CHECK(figure >= 0 && figure <= kMaxFuelFigure);
  }
  // Litres derived from money and price, stored with three decimals, give
  // back the money within half a thousandth of a litre.
  const double money = std::fmod(std::fabs(AnyDouble(input)), kMaxFuelFigure);
  const double perLitre = std::fmod(std::fabs(AnyDouble(input)), kMaxFuelFigure);
  FuelFigures derived{money, 0, perLitre};
  if (std::isfinite(money) && std::isfinite(perLitre) && money > 0 && perLitre >= 0.01 &&
      RecomputeFuel(derived) == FuelField::Amount) {
    const double litres =
        std::wcstod(FormatFixed(derived.amount, kFuelAmountDecimals).c_str(), nullptr);
    FUZZ_CHECK(NearlyEqual(litres * perLitre, money, 0.00051 * perLitre));
  }
  // A float box never converts a double out of the float range.
  const float single = ClampedFloat(AnyDouble(input));
  FUZZ_CHECK(!std::isnan(single) && std::fabs(single) <= FLT_MAX);
}

void CheckVisitFigures(FuzzedDataProvider& input) {
  // Every double ends as a factor: the loops once never ended on infinity.
  const double figure = AnyDouble(input);
  const double factor = DiscountFactor(figure);
  const double tax = NormalizedTaxRate(figure);
  FUZZ_CHECK(std::isfinite(factor) && std::isfinite(tax));
  if (figure >= 0) FUZZ_CHECK(factor >= 0 && factor <= 1 && tax >= 0 && tax <= 1);
  // With every box within its bounds the total is a finite amount that
  // never exceeds the sum with all of its tax.
  VisitCosts costs{std::fmod(std::fabs(AnyDouble(input)), 1e9),
                   std::fmod(std::fabs(AnyDouble(input)), 1e9),
                   std::fmod(std::fabs(AnyDouble(input)), 1e9),
                   std::fmod(std::fabs(AnyDouble(input)), 10.0),
                   std::fmod(std::fabs(AnyDouble(input)), 1.0)};
  bool inBounds = true;
  for (double value : {costs.labour, costs.other, costs.parts, costs.discount, costs.taxRate})
    inBounds = inBounds && std::isfinite(value);
  if (inBounds) {
    const double total = VisitTotal(costs);
    FUZZ_CHECK(std::isfinite(total) && total >= 0 &&
               total <= 2 * (costs.labour + costs.other + costs.parts) * (1 + 1e-12));
  }
  // Tax and discount are stored as text that reads back as the same number.
  if (std::isfinite(figure))
    FUZZ_CHECK(std::wcstod(FormatShortest(figure).c_str(), nullptr) == figure);
}

void CheckChartAndBackupNames(FuzzedDataProvider& input) {
  const double value = AnyDouble(input);
  if (std::isfinite(value)) {
    // Whole numbers, rounded as printf rounds: every digit, however many.
    FUZZ_CHECK(std::wcstod(AxisLabelText(value).c_str(), nullptr) == std::nearbyint(value));
    FUZZ_CHECK(std::wcstod(ValueLabelText(value, false).c_str(), nullptr) ==
               std::nearbyint(value));
  }
  const double maximum = AutomaticMaximum(value);
  FUZZ_CHECK(std::isfinite(maximum) && maximum > 0);
  if (value > 0 && std::isfinite(value)) FUZZ_CHECK(maximum >= value);

  const int divisions = input.ConsumeIntegral<int>();
  const int every = DivisionsPerLabel(divisions, input.ConsumeIntegral<int>(),
                                      input.ConsumeIntegral<int>());
  if (divisions >= 1) FUZZ_CHECK(every >= 1 && every <= divisions && divisions % every == 0);

  const CalendarDate date{input.ConsumeIntegral<int>(), input.ConsumeIntegral<int>(),
                          input.ConsumeIntegral<int>()};
  const TimeOfDay time{input.ConsumeIntegral<int>(), input.ConsumeIntegral<int>(),
                       input.ConsumeIntegral<int>()};
  const std::wstring copy = BackupCopyName(date);
  FUZZ_CHECK(copy.compare(0, 9, L"database-") == 0 && copy.size() >= 20);
  FUZZ_CHECK(DamagedDatabaseName(date, time).size() >= 35);
  if (auto back = BackupCopyDate(copy))
    FUZZ_CHECK(back->year == date.year && back->month == date.month && back->day == date.day);

  // A stored date is read as the numbers it shows, never as a wrapped one.
  const std::wstring text = FuzzWideText(input, L"0123456789- 4294967", 40);
  if (auto stored = ParseDate(text, DateTail::Allowed)) {
    const CalendarDate& read = *stored;
    std::size_t at = text.find_first_of(L"0123456789");
    while (at < text.size() && text[at] == L'0') ++at;
    std::size_t digits = 0;
    while (at + digits < text.size() && text[at + digits] >= L'0' && text[at + digits] <= L'9')
      ++digits;
    FUZZ_CHECK(digits == 4 && read.year == std::stoi(text.substr(at, 4)));
  }
  if (auto profile = ParseDate(text, DateTail::Refused)) FUZZ_CHECK(profile->year >= 1601 && profile->year <= 9999);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::wstring typed = FuzzWideText(input, kAlphabet, 40);
  const std::wstring tail = L"x" + FuzzWideText(input, L"x元 5", 4);

  const double number = LeadingNumber(typed);
  FUZZ_CHECK(std::isfinite(number));
  // A word after a number never changes it.
  FUZZ_CHECK(LeadingNumber(typed + tail) == number);

  int reading = -7;
  if (ParseReading(typed, reading)) FUZZ_CHECK(reading >= 0 && reading <= kMaxOdometer);

  // Stored with two or three decimals, the number reads back within rounding.
  for (int decimals : {2, 3}) {
    const std::wstring stored = FormatFixed(number, decimals);
    FUZZ_CHECK(!stored.empty());
    const double back = std::wcstod(stored.c_str(), nullptr);
    FUZZ_CHECK(NearlyEqual(back, number, 0.51 * std::pow(10.0, -decimals)));
  }

  // Fuel figures as the form keeps them, for amounts its boxes accept.
  FuelFigures fuel{std::fmod(std::fabs(LeadingNumber(FuzzWideText(input, kAlphabet, 12))), 1e9),
                   std::fmod(std::fabs(LeadingNumber(FuzzWideText(input, kAlphabet, 12))), 1e9),
                   std::fmod(std::fabs(number), 1e9)};
  RecomputeFuel(fuel);
  FUZZ_CHECK(std::isfinite(fuel.money) && std::isfinite(fuel.amount) && std::isfinite(fuel.price));

  // A loan payment is a finite amount or nothing.
  const auto payment = MonthlyPayment(typed, FuzzWideText(input, kAlphabet, 8),
                                      FuzzWideText(input, kAlphabet, 8));
  if (payment) FUZZ_CHECK(std::isfinite(std::wcstod(payment->c_str(), nullptr)));

  CheckStatementsAndFuel(input);
  CheckVisitFigures(input);
  CheckChartAndBackupNames(input);
  return 0;
}
