#pragma once
// Rules of the update check and the manifest that need no window: version
// comparison, the manifest's key names, which file names may be installed,
// and the progress arithmetic.
#include <array>
#include <cstdint>
#include <string>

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
// no folder separator, drive or stream colon, "..", characters that Windows
// refuses in names, trailing dot or blank, and no reserved device name.
bool IsPlainFileName(const std::wstring& name);

using Sha256Digest = std::array<std::uint8_t, 32>;
// Reads 64 hex digits (either case, blanks around allowed); false otherwise.
bool ParseSha256Hex(const std::wstring& text, Sha256Digest& digest);

// Percentage of a download: 0 when the total is unknown, at most 100.
int ProgressPercent(std::uint32_t done, std::uint32_t total);
