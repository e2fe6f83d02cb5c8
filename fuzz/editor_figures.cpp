// What the record editors and the profile sheet read from typed boxes and
// store: a leading number is always finite and the same whatever follows it;
// an odometer reading is accepted only within the wheels; money and
// quantities are stored whole and read back as the number; fuel figures and
// loan payments stay finite for amounts a form accepts.
#include <cmath>
#include <cwchar>

#include "fuzz/FuzzCheck.h"
#include "ui/editors/RecordRules.h"
#include "ui/editors/VehicleProfile.h"
#include "win/NumberText.h"

namespace {
const std::wstring kAlphabet = L"0123456789+-.eE \t9999";

bool NearlyEqual(double a, double b, double absolute) {
  return std::fabs(a - b) <= absolute + 1e-12 * std::fabs(b);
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
  return 0;
}
