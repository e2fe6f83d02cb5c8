// The login service's reply: code and key put together give the reply back,
// the code holds no "|" when a key was split off, and only http and https
// addresses count as web pages.
#include <cwctype>

#include "account/LoginReply.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::wstring reply = FuzzWideText(input, L"10|error?key=ab", 40);
  const LoginReply split = SplitLoginReply(reply);
  const std::wstring kKey = L"?key=";
  if (split.keySuffix.empty()) {
    FUZZ_CHECK(split.code == reply);
    FUZZ_CHECK(reply.empty() || reply.find(L'|') == std::wstring::npos || reply[0] == L'|');
  } else {
    FUZZ_CHECK(split.keySuffix.compare(0, kKey.size(), kKey) == 0);
    FUZZ_CHECK(!split.code.empty() && split.code.find(L'|') == std::wstring::npos);
    FUZZ_CHECK(split.code + L"|" + split.keySuffix.substr(kKey.size()) == reply);
  }

  const std::wstring address = FuzzWideText(input, L"hHtTpPsS:/.a", 20);
  if (IsWebAddress(address)) {
    std::wstring lower;
    for (wchar_t c : address) lower += static_cast<wchar_t>(std::towlower(c));
    const bool http = lower.rfind(L"http://", 0) == 0 && lower.size() > 7;
    const bool https = lower.rfind(L"https://", 0) == 0 && lower.size() > 8;
    FUZZ_CHECK(http || https);
  }
  return 0;
}
