#pragma once
// Rules of the update check and the manifest that need no window: version
// comparison, the manifest's key names, which file names may be installed,
// and the progress arithmetic.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// 0 when the remote version is newer than the local one, 1 when it is not.
// Components are compared from the left; a missing component counts as 0, so
// "1.0" equals "1.0.0.0" and "1.0.0.0.1" is newer than "1.0.0.0".
int CompareVersions(const std::wstring& remote, const std::wstring& local);

// Manifest key of the file address at index i ("FILE0") and of its optional
// SHA-256 in hex ("SHA256_0").
std::wstring ManifestFileKey(int index);
std::wstring ManifestHashKey(int index);

// The name a file is installed under: the part of its address after the last
// "/", the whole address when it holds none.
std::wstring FileNameFromAddress(const std::wstring& address);

// True for a plain file name that stays inside the program folder: not empty,
// no folder separator, drive or stream colon, "..", control characters or
// others that Windows refuses in names, trailing dot or blank, and no reserved
// device name. The skin library's check of package names follows the same rule.
bool IsPlainFileName(const std::wstring& name);

using Sha256Digest = std::array<std::uint8_t, 32>;
// Reads 64 hex digits (either case, blanks around allowed); false otherwise.
bool ParseSha256Hex(const std::wstring& text, Sha256Digest& digest);

// One FILE%d entry of the manifest and where it is installed.
struct ManifestFile {
  std::wstring address;
  std::wstring target;    // in the program folder
  std::wstring download;  // target + ".upg"
  bool hasHash = false;
  bool hashReadable = true;
  Sha256Digest hash{};
};
// The manifest's files in index order. readValue gives the value of a key of
// the program's section, empty when it is absent; the list ends at the first
// missing or empty FILE%d, so a gap ends it.
std::vector<ManifestFile> ManifestFileList(
    const std::function<std::wstring(const std::wstring& key)>& readValue,
    const std::wstring& programFolder);

// Percentage of a download: 0 when the total is unknown, at most 100.
int ProgressPercent(std::uint32_t done, std::uint32_t total);
