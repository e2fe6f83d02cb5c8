// The manifest's file list: in index order up to the first missing or empty
// FILE%d, each file going to the program folder under the address's last
// part with ".upg" while it downloads, its hash read when there is one.
#include <map>

#include "fuzz/FuzzCheck.h"
#include "update/UpdateRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::map<std::wstring, std::wstring> section;
  const int keys = input.ConsumeIntegralInRange<int>(0, 12);
  for (int i = 0; i < keys; ++i) {
    const int index = input.ConsumeIntegralInRange<int>(0, 9);
    if (input.ConsumeBool())
      section[ManifestFileKey(index)] = FuzzWideText(input, L"http:/h.exe\\ ", 24);
    else
      section[ManifestHashKey(index)] = FuzzWideText(input, L"0123456789abcdef ", 70);
  }
  const std::wstring folder = L"C:\\Motavo\\";
  int asked = -1;
  auto read = [&](const std::wstring& key) {
    if (key.rfind(L"FILE", 0) == 0) asked = std::stoi(key.substr(4));
    auto found = section.find(key);
    return found == section.end() ? std::wstring() : found->second;
  };
  const std::vector<ManifestFile> files = ManifestFileList(read, folder);
  const int lastAsked = asked;

  std::size_t expected = 0;
  while (!read(ManifestFileKey(static_cast<int>(expected))).empty()) ++expected;
  FUZZ_CHECK(files.size() == expected);
  FUZZ_CHECK(lastAsked == static_cast<int>(expected));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const ManifestFile& file = files[i];
    const int index = static_cast<int>(i);
    FUZZ_CHECK(file.address == read(ManifestFileKey(index)));
    FUZZ_CHECK(file.target == folder + FileNameFromAddress(file.address));
    FUZZ_CHECK(file.download == file.target + L".upg");
    const std::wstring hash = read(ManifestHashKey(index));
    FUZZ_CHECK(file.hasHash == !hash.empty());
    Sha256Digest digest{};
    FUZZ_CHECK(file.hashReadable == (hash.empty() || ParseSha256Hex(hash, digest)));
    if (file.hasHash && file.hashReadable) FUZZ_CHECK(file.hash == digest);
  }
  return 0;
}
