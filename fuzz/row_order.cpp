// The record list's order is a strict weak order on any texts: each pair
// compares the same way from both sides, equal texts compare equal, the
// order is transitive, and descending is ascending turned round.
#include <algorithm>

#include "fuzz/FuzzCheck.h"
#include "ui/controls/RecordOrder.h"

namespace {
int Sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> texts;
  for (int k = 0; k < 3; ++k) {
    std::string text = input.ConsumeRandomLengthString(16);
    // Mostly the list's own texts: numbers, decimals and dates.
    if (input.ConsumeBool())
      for (char& c : text) c = "0123456789.-"[static_cast<unsigned char>(c) % 12];
    texts.push_back(text);
  }
  const std::string& a = texts[0];
  const std::string& b = texts[1];
  const std::string& c = texts[2];
  for (const std::string* x : {&a, &b, &c}) FUZZ_CHECK(CompareRows(*x, *x, true) == 0);
  FUZZ_CHECK(Sign(CompareRows(a, b, true)) == -Sign(CompareRows(b, a, true)));
  FUZZ_CHECK(Sign(CompareRows(a, b, false)) == -Sign(CompareRows(a, b, true)));
  if (CompareRows(a, b, true) < 0 && CompareRows(b, c, true) < 0)
    FUZZ_CHECK(CompareRows(a, c, true) < 0);
  if (CompareRows(a, b, true) == 0 && CompareRows(b, c, true) == 0)
    FUZZ_CHECK(CompareRows(a, c, true) == 0);
  // Texts equal up to their first "." compare equal.
  FUZZ_CHECK(CompareRows(a + ".5", a.substr(0, a.find('.')), true) == 0);

  std::vector<std::string> sorted = texts;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& x, const std::string& y) { return CompareRows(x, y, true) < 0; });
  for (std::size_t k = 1; k < sorted.size(); ++k)
    FUZZ_CHECK(CompareRows(sorted[k - 1], sorted[k], true) <= 0);
  return 0;
}
