/*
 * Turns skin packages into lists of named entries and back, and small binary values into checked
 * hex text and back. It works on strings in memory and touches no files. Every length and name
 * read from a package is checked before use, and both parsers hand over a result only when the
 * whole input is good. Rc4Transform stands apart: ParseSkinPackage expects bytes already
 * deciphered, and BuildSkinPackage returns them unenciphered.
 */
#include "skin/SkinPackage.h"

#include <array>
#include <cctype>

namespace {
// Reads the low byte first: 10 27 00 00 gives 0x2710, or 10000. The offset is compared before the
// subtraction, which would otherwise wrap around past the end.
bool ReadInt32(const std::string& bytes, std::size_t offset, std::int32_t& value) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  std::uint32_t raw = 0;
  for (int i = 3; i >= 0; --i) raw = (raw << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  value = static_cast<std::int32_t>(raw);
  return true;
}

void AppendInt32(std::string& bytes, std::int32_t value) {
  // Shifting the unsigned form keeps negative values well defined; ReadInt32 turns the same bits
  // back.
  const auto raw = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((raw >> (8 * i)) & 0xFF));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Upper(std::string text) {
  // GBK bytes from 0x80 up are negative as plain char, and toupper is undefined for those, hence
  // the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Names Windows opens as devices whatever folder they are given in; blanks
// before the extension do not matter ("nul .txt" is NUL).
bool IsDeviceName(const std::string& name) {
  // Only the part before the first dot counts, so "com1.tar.gz" is tested as COM1.
  std::string stem = Upper(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices)
    if (stem == device) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '0' && stem[3] <= '9';
}
}  // namespace

void Rc4Transform(const std::string& key, std::string& bytes) {
  // An empty key leaves the bytes unchanged; without this test the modulo below would divide by
  // zero.
  if (key.empty()) return;
  std::array<std::uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    // The 8-bit casts, here and below, supply the modulo 256 arithmetic that the algorithm needs.
    j = static_cast<std::uint8_t>(j + s[i] + static_cast<std::uint8_t>(key[i % key.size()]));
    std::swap(s[i], s[j]);
  }
  std::uint8_t i = 0;
  j = 0;
  for (char& c : bytes) {
    ++i;
    j = static_cast<std::uint8_t>(j + s[i]);
    std::swap(s[i], s[j]);
    c = static_cast<char>(static_cast<std::uint8_t>(c) ^ s[static_cast<std::uint8_t>(s[i] + s[j])]);
  }
}

bool IsPlainFileName(const std::string& name) {
  // No ".." anywhere, as the updater's names: one rule for every plain name.
  if (name.empty() || name.find("..") != std::string::npos) return false;
  // Walk whole GBK characters: a trail byte may equal '\\' or '/' without being one.
  for (std::size_t k = 0; k < name.size(); ++k) {
    const auto c = static_cast<std::uint8_t>(name[k]);
    if (c >= 0x81 && c <= 0xFE) {
      // A lead byte at the very end is half a character, so the name is refused.
      if (k + 1 >= name.size()) return false;
      const auto trail = static_cast<std::uint8_t>(name[k + 1]);
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
      // Skips the trail byte: in the pair 81 5C the second byte is not taken for a backslash.
      ++k;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xFF) return false;
    static const std::string kForbidden = "\\/:*?\"<>|";
    if (kForbidden.find(static_cast<char>(c)) != std::string::npos) return false;
  }
  // Windows drops trailing dots and spaces, so "..." or "x." would name another file.
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}

bool ParseSkinPackage(const std::string& plain, std::vector<SkinEntry>& entries) {
  // Cleared at once, and filled only after the last entry has passed, so a failure never leaves
  // part of a package behind.
  entries.clear();
  std::int32_t mark = 0;
  std::int32_t count = 0;
  if (!ReadInt32(plain, kSkinHeaderBytes, mark) || mark != kSkinFormatMark) return false;
  // A negative count is no package the packer writes: refused, not read as empty.
  if (!ReadInt32(plain, kSkinHeaderBytes + 4, count) || count < 0) return false;
  std::vector<SkinEntry> found;
  // The first entry starts at byte 1008, after the header, the mark and the count.
  std::size_t at = kSkinHeaderBytes + 8;
  for (std::int32_t n = 0; n < count; ++n) {
    std::int32_t nameLength = 0;
    if (!ReadInt32(plain, at, nameLength) || nameLength < 1 || nameLength > kSkinMaxNameBytes)
      return false;
    at += 4;
    // A successful read proves that four bytes were there, so the position is still within the
    // text and this subtraction cannot wrap. Bytes after the last entry are ignored.
    if (plain.size() - at < static_cast<std::size_t>(nameLength)) return false;
    SkinEntry entry;
    entry.name = plain.substr(at, nameLength);
    if (!IsPlainFileName(entry.name)) return false;
    at += nameLength;
    std::int32_t dataLength = 0;
    if (!ReadInt32(plain, at, dataLength) || dataLength < 0) return false;
    at += 4;
    if (plain.size() - at < static_cast<std::size_t>(dataLength)) return false;
    entry.data = plain.substr(at, dataLength);
    at += dataLength;
    found.push_back(std::move(entry));
  }
  entries = std::move(found);
  return true;
}

// Writes names and sizes as given, without the checks that parsing makes. One entry "a.bmp" with
// 10 bytes of data gives 1008 + 4 + 5 + 4 + 10 = 1031 bytes.
std::string BuildSkinPackage(const std::vector<SkinEntry>& entries) {
  std::string plain(kSkinHeaderBytes, '\0');
  AppendInt32(plain, kSkinFormatMark);
  AppendInt32(plain, static_cast<std::int32_t>(entries.size()));
  for (const SkinEntry& entry : entries) {
    AppendInt32(plain, static_cast<std::int32_t>(entry.name.size()));
    plain += entry.name;
    AppendInt32(plain, static_cast<std::int32_t>(entry.data.size()));
    plain += entry.data;
  }
  return plain;
}

bool DecodeSettingValue(const std::string& text, std::size_t width,
                        std::vector<std::uint8_t>& value) {
  // The middle test keeps 2 * width + 2 from overflowing before the lengths are compared.
  if (width == 0 || width > (text.max_size() - 2) / 2 || text.size() != 2 * width + 2)
    return false;
  std::vector<std::uint8_t> bytes;
  unsigned sum = 0;
  for (std::size_t k = 0; k < text.size(); k += 2) {
    const int high = HexDigit(text[k]);
    const int low = HexDigit(text[k + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  // The last pair is the checksum: "FF0201" holds FF and 02, whose sum 257 leaves 01. The caller's
  // value changes only when it matches.
  const std::uint8_t checksum = bytes.back();
  bytes.pop_back();
  for (std::uint8_t b : bytes) sum += b;
  if ((sum & 0xFF) != checksum) return false;
  value = std::move(bytes);
  return true;
}

bool DecodeSettingText(const std::wstring& text, std::size_t width,
                       std::vector<std::uint8_t>& value) {
  std::string digits;
  for (wchar_t c : text) {
    // Must come before the narrowing, which would turn U+0130 into the digit '0'.
    if (static_cast<std::uint32_t>(c) > 0x7F) return false;
    digits.push_back(static_cast<char>(c));
  }
  return DecodeSettingValue(digits, width, value);
}

// The exact reverse of DecodeSettingValue. An empty value gives "00", which decoding refuses
// because it wants at least one byte.
std::string EncodeSettingValue(const std::vector<std::uint8_t>& value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  unsigned sum = 0;
  auto put = [&](std::uint8_t b) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  };
  for (std::uint8_t b : value) {
    put(b);
    sum += b;
  }
  put(static_cast<std::uint8_t>(sum & 0xFF));
  return text;
}
