// setting.dat values: what decodes has the width asked for and encodes back
// to the same digits; any value encodes and decodes unchanged; a refused text
// leaves the destination alone.
#include <algorithm>
#include <cctype>

#include "fuzz/FuzzCheck.h"
#include "skin/SkinPackage.h"

namespace {
std::string Upper(std::string text) {
  // The cast keeps bytes above 0x7F from reaching toupper as negative values, which is undefined.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t width = input.ConsumeBool() ? input.ConsumeIntegral<std::size_t>()
                                                : input.ConsumeIntegralInRange<std::size_t>(0, 8);
  const std::string text = input.ConsumeRandomLengthString(40);

  // The single 7 is a marker: after a refusal it must still be there, alone.
  std::vector<std::uint8_t> value = {7};
  if (DecodeSettingValue(text, width, value)) {
    // A value takes two digits per byte and two more at the end, so 3 bytes need a text of 8.
    FUZZ_CHECK(value.size() == width && text.size() == 2 * width + 2);
    FUZZ_CHECK(EncodeSettingValue(value) == Upper(text));
  } else {
    FUZZ_CHECK(value == std::vector<std::uint8_t>{7});
  }

  // The profile functions hand the value over as wide text.
  std::wstring wide(text.begin(), text.end());
  // This puts in one unit above ASCII. A unit such as 0x0141 would turn into "A" if only its low
  // byte were kept, so the wide reader has to refuse it instead of narrowing it.
  if (input.ConsumeBool() && !wide.empty())
    wide[input.ConsumeIntegralInRange<std::size_t>(0, wide.size() - 1)] =
        static_cast<wchar_t>(input.ConsumeIntegralInRange<std::uint32_t>(0x80, 0xFFFF));
  std::vector<std::uint8_t> fromWide = {7};
  const bool wideRead = DecodeSettingText(wide, width, fromWide);
  const bool ascii = std::all_of(wide.begin(), wide.end(), [](wchar_t c) {
    return static_cast<std::uint32_t>(c) <= 0x7F;
  });
  std::vector<std::uint8_t> fromNarrow;
  // The narrow decoder runs only when the wide text is pure ASCII, which also means it was not
  // altered above. So fromNarrow is filled whenever wideRead is true and this check has passed.
  FUZZ_CHECK(wideRead == (ascii && DecodeSettingValue(text, width, fromNarrow)));
  if (wideRead) FUZZ_CHECK(fromWide == fromNarrow);

  const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(16);
  const std::string encoded = EncodeSettingValue(bytes);
  std::vector<std::uint8_t> decoded;
  // An empty value is the exception to the round trip: its encoding must be refused at width 0.
  FUZZ_CHECK(bytes.empty() ? !DecodeSettingValue(encoded, 0, decoded)
                           : DecodeSettingValue(encoded, bytes.size(), decoded) && decoded == bytes);
  if (!bytes.empty()) {
    std::string broken = encoded;
    // The new last digit differs from the old one in each case, and one wrong digit there must be
    // enough for a refusal.
    broken.back() = broken.back() == '0' ? '1' : '0';
    FUZZ_CHECK(!DecodeSettingValue(broken, bytes.size(), decoded));
  }
  return 0;
}
