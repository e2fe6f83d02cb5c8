// "Newer" between versions is an order: never newer than itself, never both
// ways, and newer than a version that is newer than a third is newer than the
// third; "as new as" is an equivalence.
#include "fuzz/FuzzCheck.h"
#include "update/UpdateRules.h"

namespace {
bool Newer(const std::wstring& a, const std::wstring& b) { return CompareVersions(a, b) == 0; }
bool Same(const std::wstring& a, const std::wstring& b) { return !Newer(a, b) && !Newer(b, a); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::wstring alphabet = L"0123456789.....  +-x";
  const std::wstring a = FuzzWideText(input, alphabet, 40);
  const std::wstring b = FuzzWideText(input, alphabet, 40);
  const std::wstring c = FuzzWideText(input, alphabet, 40);
  for (const std::wstring* v : {&a, &b, &c}) {
    const int result = CompareVersions(*v, *v);
    FUZZ_CHECK(result == 1);
  }
  FUZZ_CHECK(!(Newer(a, b) && Newer(b, a)));
  if (Newer(a, b) && Newer(b, c)) FUZZ_CHECK(Newer(a, c));
  if (Same(a, b) && Same(b, c)) FUZZ_CHECK(Same(a, c));
  if (Newer(a, b) && Same(b, c)) FUZZ_CHECK(Newer(a, c));
  // Missing components count 0: a trailing ".0" changes nothing.
  FUZZ_CHECK(Same(a + L".0", a) || a.empty());
  return 0;
}
