#pragma once
// What every fuzz target shares: a check that stops the run with the failed
// property, and text made from the fuzzer's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                   \
  do {                                                                          \
    if (!(condition)) {                                                         \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, \
                   #condition);                                                 \
      std::abort();                                                             \
    }                                                                           \
  } while (0)

// Wide text whose characters come mostly from alphabet, so that the fuzzer
// reaches the interesting cases quickly, and now and then any character.
inline std::wstring FuzzWideText(FuzzedDataProvider& input, const std::wstring& alphabet,
                                 std::size_t maxLength = 64) {
  std::wstring text;
  const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, maxLength);
  for (std::size_t k = 0; k < length && input.remaining_bytes() > 0; ++k) {
    const std::uint8_t pick = input.ConsumeIntegral<std::uint8_t>();
    if (pick < 224 && !alphabet.empty())
      text += alphabet[pick % alphabet.size()];
    else
      text += static_cast<wchar_t>(input.ConsumeIntegralInRange<std::uint32_t>(1, 0xFFFF));
  }
  return text;
}
