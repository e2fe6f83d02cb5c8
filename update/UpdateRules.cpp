/*
 * Compares dotted version numbers, turns manifest entries into install records and decides which
 * file names are acceptable. Nothing here keeps state between calls. The manifest path asks the
 * caller's reader for one key after another, derives both local paths from the address and parses
 * the optional hash. It does not judge the names: the caller must pass each one through
 * IsPlainFileName before writing to the paths.
 */
#include "update/UpdateRules.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {
// One component as the C library's wcstol reads it: leading blanks and a sign
// allowed, digits up to the first other character, none gives 0.
long long ComponentValue(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  bool negative = false;
  // The index moves past the sign only when there is one, so the digit loop starts on the first
  // digit.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Holding the value at 2147483647 keeps the next multiplication by ten within long long,
    // however many digits follow; "99999999999" ends as 2147483647.
    if (value > 0x7fffffff) value = 0x7fffffff;
  }
  return negative ? -value : value;
}

std::vector<long long> Components(const std::wstring& version) {
  std::vector<long long> parts;
  // An empty version gives no components, while "1." gives two, 1 and 0, because the text after
  // the last dot counts even when empty.
  if (version.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = version.find(L'.', start);
    // With no dot left, the length is npos minus start, which substr cuts down to the rest of the
    // string.
    parts.push_back(ComponentValue(version.substr(start, dot - start)));
    if (dot == std::wstring::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

bool IsReservedDeviceName(const std::wstring& name) {
  // Windows reserves these names with any extension: "con.txt" is the console.
  std::wstring base = Upper(name.substr(0, name.find(L'.')));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  for (const wchar_t* reserved : kNames)
    if (base == reserved) return true;
  // The length test limits this to one digit: "lpt1.log" has the base LPT1 and is reserved,
  // "COM10" is not.
  return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
         base[3] >= L'0' && base[3] <= L'9';
}

// Returns -1 for a character that is no hex digit, which callers must test before using the value.
int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}
}  // namespace

int CompareVersions(const std::wstring& remote, const std::wstring& local) {
  if (remote.empty() && local.empty()) return 1;
  std::vector<long long> r = Components(remote);
  std::vector<long long> l = Components(local);
  // Runs to the longer list so that extra components on either side still count. The first
  // difference decides: "1.2" against "1.1.9" stops at 2 against 1 and returns 0.
  std::size_t count = std::max(r.size(), l.size());
  for (std::size_t i = 0; i < count; ++i) {
    long long a = i < r.size() ? r[i] : 0;
    long long b = i < l.size() ? l[i] : 0;
    if (a != b) return a > b ? 0 : 1;
  }
  return 1;
}

std::wstring ManifestFileKey(int index) { return L"FILE" + std::to_wstring(index); }

std::wstring ManifestHashKey(int index) { return L"SHA256_" + std::to_wstring(index); }

std::wstring FileNameFromAddress(const std::wstring& address) {
  std::size_t slash = address.rfind(L'/');
  // An address ending in "/" gives an empty name, and a query such as "a.exe?x=1" stays in the
  // name; IsPlainFileName refuses both.
  return slash == std::wstring::npos ? address : address.substr(slash + 1);
}

bool IsPlainFileName(const std::wstring& name) {
  // Two dots are refused anywhere in the name, so "a..b" fails as well.
  if (name.empty() || name.find(L"..") != std::wstring::npos) return false;
  for (wchar_t c : name)
    if (c < 0x20 || c == 0x7F || std::wstring(L"\\/:*?\"<>|").find(c) != std::wstring::npos)
      return false;
  // Windows drops a trailing dot or blank, so "Motavo.exe." would name another file.
  if (name.back() == L'.' || name.back() == L' ') return false;
  return !IsReservedDeviceName(name);
}

bool ParseSha256Hex(const std::wstring& text, Sha256Digest& digest) {
  std::size_t begin = text.find_first_not_of(L" \t");
  std::size_t end = text.find_last_not_of(L" \t");
  // Blank text must be caught first, since begin and end are then both npos and their difference
  // means nothing.
  if (begin == std::wstring::npos || end - begin + 1 != digest.size() * 2) return false;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    int high = HexValue(text[begin + 2 * i]);
    int low = HexValue(text[begin + 2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The first digit is the high half: "a3" gives 10 * 16 + 3 = 163. A bad digit further on
    // returns false with the earlier bytes already overwritten, so digest counts only after true.
    digest[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

std::vector<ManifestFile> ManifestFileList(
    const std::function<std::wstring(const std::wstring& key)>& readValue,
    const std::wstring& programFolder) {
  std::vector<ManifestFile> files;
  for (int i = 0;; ++i) {
    ManifestFile file;
    file.address = readValue(ManifestFileKey(i));
    if (file.address.empty()) break;
    // No separator is inserted, so programFolder must already end with one.
    file.target = programFolder + FileNameFromAddress(file.address);
    file.download = file.target + L".upg";
    std::wstring hash = readValue(ManifestHashKey(i));
    file.hasHash = !hash.empty();
    // Stays true for an entry without a hash. False means that a hash was given but cannot be
    // parsed, which lets the updater reject the entry instead of taking it for one without a hash.
    file.hashReadable = !file.hasHash || ParseSha256Hex(hash, file.hash);
    files.push_back(std::move(file));
  }
  return files;
}

int ProgressPercent(std::uint32_t done, std::uint32_t total) {
  if (total == 0) return 0;
  // Multiplying by 100.0 moves the sum to double, where a large 32-bit byte count cannot overflow.
  // The cast drops the fraction, so 999 of 1000 gives 99 and 100 appears only once done reaches
  // total.
  double percent = done * 100.0 / total;
  return percent >= 100.0 ? 100 : static_cast<int>(percent);
}
