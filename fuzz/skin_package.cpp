// A deciphered skin package: whatever is accepted holds only plain names
// within the limits and builds back to the same bytes; entries built into a
// package read back unchanged, also through the cipher.
#include "fuzz/FuzzCheck.h"
#include "skin/SkinPackage.h"

namespace {
bool SameEntries(const std::vector<SkinEntry>& a, const std::vector<SkinEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].name != b[k].name || a[k].data != b[k].data) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string plain(reinterpret_cast<const char*>(data), size);
  // The stale entry shows whether a refused package really empties the list, not just leaves it as
  // it was.
  std::vector<SkinEntry> entries = {{"stale", "stale"}};
  if (!ParseSkinPackage(plain, entries)) {
    FUZZ_CHECK(entries.empty());
  } else {
    for (const SkinEntry& entry : entries) {
      FUZZ_CHECK(!entry.name.empty() && entry.name.size() <= kSkinMaxNameBytes);
      FUZZ_CHECK(IsPlainFileName(entry.name));
    }
    const std::string rebuilt = BuildSkinPackage(entries);
    // The header bytes are left out of the comparison, and it ends where the rebuilt package ends,
    // so bytes after that point in the input do not count.
    FUZZ_CHECK(plain.compare(kSkinHeaderBytes, rebuilt.size() - kSkinHeaderBytes, rebuilt,
                             kSkinHeaderBytes) == 0);
  }

  // The same bytes are used a second time, now as a source of names and data instead of as a
  // finished package.
  FuzzedDataProvider input(data, size);
  std::vector<SkinEntry> made;
  while (input.remaining_bytes() > 0 && made.size() < 8) {
    SkinEntry entry;
    entry.name = input.ConsumeRandomLengthString(300);
    entry.data = input.ConsumeRandomLengthString(200);
    // Only names that meet both rules are kept, since the package built from them has to be
    // accepted by the parser.
    if (entry.name.size() <= kSkinMaxNameBytes && IsPlainFileName(entry.name))
      made.push_back(entry);
  }
  std::string built = BuildSkinPackage(made);
  std::vector<SkinEntry> read;
  FUZZ_CHECK(ParseSkinPackage(built, read) && SameEntries(read, made));
  // This copy holds the package as it was before the first cipher pass. RC4 combines the bytes
  // with a key stream by exclusive or, so a second pass with the same key has to restore it.
  const std::string sealed = built;
  Rc4Transform("facadix", built);
  FUZZ_CHECK(made.empty() || built != sealed);
  Rc4Transform("facadix", built);
  FUZZ_CHECK(built == sealed);
  return 0;
}
