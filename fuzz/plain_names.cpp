// The skin library (GBK bytes) and the updater (wide text) decide alike
// which names are plain file names, and a plain name stays in its folder.
#include "fuzz/FuzzCheck.h"
#include "skin/SkinPackage.h"
#include "update/UpdateRules.h"

namespace {
// A name as GBK bytes and the same name as the updater sees it. Double-byte
// characters stand for CJK text: both checks treat them as ordinary letters.
struct Name {
  std::string gbk;
  std::wstring wide;
};

Name FuzzName(FuzzedDataProvider& input) {
  static const std::string kAscii = "aZ09. .-_\\/:*?\"<>|$~";
  static const char* const kWords[] = {"con", "CON", "nul", "Prn", "aux", "com1", "LPT9",
                                       "conin$", "CONOUT$", "..", ".", " ", "  ", ".txt", "COM0"};
  Name name;
  const std::size_t parts = input.ConsumeIntegralInRange<std::size_t>(0, 8);
  for (std::size_t k = 0; k < parts && input.remaining_bytes() > 0; ++k) {
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: {
        const char c = kAscii[input.ConsumeIntegralInRange<std::size_t>(0, kAscii.size() - 1)];
        name.gbk += c;
        name.wide += static_cast<wchar_t>(c);
        break;
      }
      case 1: {
        const std::string word = kWords[input.ConsumeIntegralInRange<std::size_t>(
            0, sizeof(kWords) / sizeof(kWords[0]) - 1)];
        name.gbk += word;
        name.wide += std::wstring(word.begin(), word.end());
        break;
      }
      case 2: {  // any ASCII byte, control characters and DEL included
        const char c = static_cast<char>(input.ConsumeIntegralInRange<int>(0, 0x7F));
        name.gbk += c;
        name.wide += static_cast<wchar_t>(c);
        break;
      }
      default: {  // one GBK double-byte character
        const auto lead = input.ConsumeIntegralInRange<std::uint8_t>(0x81, 0xFE);
        auto trail = input.ConsumeIntegralInRange<std::uint8_t>(0x40, 0xFE);
        if (trail == 0x7F) trail = 0x80;
        name.gbk += static_cast<char>(lead);
        name.gbk += static_cast<char>(trail);
        name.wide += static_cast<wchar_t>(0x4E00 + ((lead << 8 | trail) % 0x5000));
        break;
      }
    }
  }
  return name;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Name name = FuzzName(input);
  const bool skin = IsPlainFileName(name.gbk);
  const bool updater = IsPlainFileName(name.wide);
  FUZZ_CHECK(skin == updater);
  if (updater) {
    FUZZ_CHECK(name.wide.find_first_of(L"\\/:") == std::wstring::npos);
    FUZZ_CHECK(name.wide.find(L"..") == std::wstring::npos);
    FUZZ_CHECK(name.wide.back() != L'.' && name.wide.back() != L' ');
    FUZZ_CHECK(FileNameFromAddress(L"http://h/v/" + name.wide) == name.wide);
  }

  // Whatever the address, the name taken from it holds no "/" and ends it.
  const std::wstring address = FuzzWideText(input, L"http:/h.ab\\", 40);
  const std::wstring file = FileNameFromAddress(address);
  FUZZ_CHECK(file.find(L'/') == std::wstring::npos);
  FUZZ_CHECK(address.size() >= file.size() &&
             address.compare(address.size() - file.size(), file.size(), file) == 0);
  return 0;
}
