// The packed cells of a query result against a plain list of texts: every
// cell reads back as added, up to its first NUL, NULLs stay NULL, and cells
// near and past a block's size land whole.
#include <optional>
#include <string>
#include <vector>

#include "data/CellStore.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  CellStore store;
  std::vector<std::optional<std::string>> expected;
  std::size_t bytes = 0;  // kept to a few blocks, so that a run stays quick
  while (input.remaining_bytes() > 0 && expected.size() < 4096 && bytes < 3 * kBlock) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
      case 0:
        store.AddNull();
        expected.emplace_back();
        break;
      case 1: {  // the fuzzer's own bytes, NULs included
        const std::string bytes = input.ConsumeRandomLengthString(64);
        store.Add(bytes);
        expected.emplace_back(bytes.substr(0, bytes.find('\0')));
        break;
      }
      default: {  // a filler text whose length lands near the block edges
        const std::size_t lengths[] = {0, 1, 15, 4095, kBlock / 3, kBlock - 2, kBlock - 1,
                                       kBlock, kBlock + 1, 2 * kBlock + 7};
        const std::size_t length =
            lengths[input.ConsumeIntegralInRange<std::size_t>(0, std::size(lengths) - 1)];
        const std::string text(length, static_cast<char>('a' + expected.size() % 26));
        store.Add(text);
        expected.emplace_back(text);
        bytes += length;
      }
    }
  }
  FUZZ_CHECK(store.Count() == expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char* cell = store.At(i);
    FUZZ_CHECK((cell != nullptr) == expected[i].has_value());
    if (cell) FUZZ_CHECK(*expected[i] == cell);
  }
  FUZZ_CHECK(store.At(expected.size()) == nullptr);
  const CellStore copy = store;  // a result table can be copied
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (expected[i]) FUZZ_CHECK(*expected[i] == copy.At(i));
  return 0;
}
