// Manifest hashes: what is read is exactly 64 hex digits between blanks and
// gives them back; any digest written in either case reads back unchanged.
#include <cwctype>

#include "fuzz/FuzzCheck.h"
#include "update/UpdateRules.h"

namespace {
// The high four bits come first, so 0x5A gives "5a", or "5A" with upper set.
std::wstring Hex(const Sha256Digest& digest, bool upper) {
  const wchar_t* digits = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
  std::wstring text;
  for (std::uint8_t b : digest) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::wstring text = FuzzWideText(input, L"0123456789abcdefABCDEF \tg", 80);
  Sha256Digest digest{};
  // The filler makes a byte that the parser failed to write show up as "5a" in the comparison
  // below.
  digest.fill(0x5A);
  if (ParseSha256Hex(text, digest)) {
    // Blanks inside the digits are not skipped here: they count towards the 64 and then fail the
    // comparison. Lower case is needed on both sides because the digest does not remember the case
    // it was read from.
    const std::size_t begin = text.find_first_not_of(L" \t");
    const std::size_t end = text.find_last_not_of(L" \t");
    FUZZ_CHECK(begin != std::wstring::npos && end - begin + 1 == 64);
    std::wstring digits = text.substr(begin, 64);
    for (wchar_t& c : digits) c = static_cast<wchar_t>(std::towlower(c));
    FUZZ_CHECK(Hex(digest, false) == digits);
  }

  Sha256Digest written{};
  for (std::uint8_t& b : written) b = input.ConsumeIntegral<std::uint8_t>();
  // Up to two leading spaces and a trailing tab must not change the digest that is read.
  const std::wstring blanks(input.ConsumeIntegralInRange<std::size_t>(0, 2), L' ');
  Sha256Digest read{};
  FUZZ_CHECK(ParseSha256Hex(blanks + Hex(written, input.ConsumeBool()) + L"\t", read));
  FUZZ_CHECK(read == written);
  return 0;
}
