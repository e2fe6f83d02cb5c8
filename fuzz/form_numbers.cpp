// Numbers typed into forms and read from settings: a form number is taken
// whole and finite; what a form shows reads back as the number shown; an
// integer setting is its leading digits, held at the int limits; a stored
// cell reads as atof reads it.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "win/NumberText.h"

namespace {
// The settings reader's rule, written out another way: blanks, a sign and
// digits are the prefix; wcstoll reads it and saturates.
int LeadingInteger(const std::wstring& text) {
  std::size_t end = text.find_first_not_of(L" \t");
  if (end == std::wstring::npos) return 0;
  const std::size_t start = end;
  if (text[end] == L'+' || text[end] == L'-') ++end;
  const std::size_t digits = end;
  while (end < text.size() && text[end] >= L'0' && text[end] <= L'9') ++end;
  if (end == digits) return 0;
  const long long value = std::wcstoll(text.substr(start, end - start).c_str(), nullptr, 10);
  return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

bool Close(double a, double b, double relative) {
  return a == b || std::fabs(a - b) <= relative * std::fabs(b) || std::fabs(a - b) < 1e-300;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::wstring text = FuzzWideText(input, L"0123456789+-.eE \t9999999", 40);

  double real = -7;
  const bool realRead = ParseFormDouble(text, real);
  if (realRead) {
    FUZZ_CHECK(std::isfinite(real));
    const std::wstring trimmed = TrimBlanks(text);
    FUZZ_CHECK(real == std::wcstod(trimmed.c_str(), nullptr));
  } else {
    FUZZ_CHECK(real == -7);
  }
  double again = 0;
  FUZZ_CHECK(ParseFormDouble(L" \t" + text + L"  ", again) == realRead);

  int whole = -7;
  if (ParseFormInt(text, whole)) {
    const std::wstring trimmed = TrimBlanks(text);
    FUZZ_CHECK(whole == std::wcstoll(trimmed.c_str(), nullptr, 10));
  } else {
    FUZZ_CHECK(whole == -7);
  }

  const int setting = ProfileInt(text);
  FUZZ_CHECK(setting == LeadingInteger(text));

  // A stored cell's number is what atof makes of it, to the last bit.
  std::string cell;
  for (wchar_t c : text) cell += c < 0x80 && c != 0 ? static_cast<char>(c) : '?';
  const double stored = CellNumber(cell.c_str()), expected = std::atof(cell.c_str());
  FUZZ_CHECK(std::memcmp(&stored, &expected, sizeof stored) == 0 ||
             (std::isnan(stored) && std::isnan(expected)));

  // Beyond 1e308, 15 digits can round up past the largest double: such a
  // number is no number a form reads, nor one a log book holds.
  const double shown = input.ConsumeFloatingPoint<double>();
  if (std::isfinite(shown) && std::fabs(shown) <= 1e308) {
    double read = 0;
    FUZZ_CHECK(ParseFormDouble(FormatDouble(shown), read) && Close(read, shown, 1e-14));
    const float single = static_cast<float>(shown);
    if (std::isfinite(single)) {
      FUZZ_CHECK(ParseFormDouble(FormatFloat(single), read) &&
                 Close(static_cast<float>(read), single, 1e-5));
    }
  }
  return 0;
}
