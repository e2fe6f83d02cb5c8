// The package format and setting.dat values, without windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "skin/SkinPackage.h"

namespace {
// Copies the number as it lies in memory, low byte first on Windows: 1000 becomes E8 03 00 00.
std::string Int32(std::int32_t v) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &v, 4);
  return out;
}

// The leading block is filled with 'x', so packages that parse here also show that its content
// does not matter. The format mark and the entry count follow, four bytes each.
std::string Header(std::int32_t mark, std::int32_t count) {
  return std::string(kSkinHeaderBytes, 'x') + Int32(mark) + Int32(count);
}

// Name and data each follow their own length, with no terminator. Entry("a.bmp", "x") is 4 + 5 + 4
// + 1 = 14 bytes.
std::string Entry(const std::string& name, const std::string& data) {
  return Int32(static_cast<std::int32_t>(name.size())) + name +
         Int32(static_cast<std::int32_t>(data.size())) + data;
}

// Everything but the name is valid, so the name alone decides whether the package is accepted.
std::string OneEntry(const std::string& name) { return Header(1000, 1) + Entry(name, "data"); }

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char shifted right would index before the digits.
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}
}  // namespace

TEST(SkinPackage, Rc4MatchesThePublishedVectors) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
                        {"Wiki", "pedia", "1021BF0420"},
                        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"}};
  for (const Case& c : cases) {
    std::string bytes = c.plain;
    Rc4Transform(c.key, bytes);
    EXPECT_EQ(Hex(bytes), c.cipher) << c.key;
    // The same call enciphers and deciphers. This works only because each call starts the key
    // stream afresh from the key.
    Rc4Transform(c.key, bytes);
    EXPECT_EQ(bytes, c.plain) << "deciphering gives the text back";
  }
}

TEST(SkinPackage, ParsingAcceptsGoodPackagesAndRefusesEveryBrokenOne) {
  const std::string good = Header(1000, 2) + Entry("setting.dat", "[setting]") + Entry("a.bmp", "");
  // 255 + 4 = 259 bytes is the longest name accepted; one more is refused.
  const std::string nameOf259 = std::string(255, 'n') + ".bmp";
  const std::string nameOf260 = std::string(256, 'n') + ".bmp";
  struct Case {
    const char* label;
    std::string plain;
    bool accepted;
    size_t entries;
  };
  // The rows go from counts and lengths to names. Each length is checked against the bytes that
  // remain: a name length of 50 with 5 bytes left is refused. Parsing stops after the stated
  // count, so a tail is ignored. A name must be one plain file name, judged by GBK characters and
  // not by single bytes.
  const Case cases[] = {
      {"good package", good, true, 2},
      {"trailing bytes after the entries", good + "tail", true, 2},
      {"wrong format mark", Header(999, 2) + Entry("a.bmp", "x"), false, 0},
      {"count 0", Header(1000, 0), true, 0},
      {"negative count", Header(1000, -5) + Entry("a.bmp", "x"), false, 0},
      {"count 0xFFFFFFFF", Header(1000, -1), false, 0},
      {"count above the entries present", Header(1000, 3) + Entry("a.bmp", "x"), false, 0},
      {"name length 0", Header(1000, 1) + Int32(0) + Int32(1) + "x", false, 0},
      {"name length 259", OneEntry(nameOf259), true, 1},
      {"name length 260", OneEntry(nameOf260), false, 0},
      {"negative name length", Header(1000, 1) + Int32(-1) + "abcd", false, 0},
      {"name past the end", Header(1000, 1) + Int32(50) + "short", false, 0},
      {"data past the end", Header(1000, 1) + Int32(5) + "a.bmp" + Int32(100) + "tiny", false, 0},
      {"negative data length", Header(1000, 1) + Int32(5) + "a.bmp" + Int32(-4) + "abcd", false, 0},
      {"data length missing", Header(1000, 1) + Int32(5) + "a.bmp" + "\x01", false, 0},
      {"truncated header: no count", std::string(kSkinHeaderBytes, 0) + Int32(1000), false, 0},
      {"truncated header: no mark", std::string(600, 0), false, 0},
      {"empty file", "", false, 0},
      {"traversal with backslash", OneEntry("..\\evil.dll"), false, 0},
      {"traversal with slash", OneEntry("../evil.dll"), false, 0},
      {"sub folder", OneEntry("sub\\a.bmp"), false, 0},
      {"drive", OneEntry("C:evil.dll"), false, 0},
      {"absolute path", OneEntry("\\Windows\\evil.dll"), false, 0},
      {"dot dot", OneEntry(".."), false, 0},
      {"device name", OneEntry("CON"), false, 0},
      {"device name with extension", OneEntry("nul.txt"), false, 0},
      {"device name with a blank before the dot", OneEntry("nul .txt"), false, 0},
      {"device name with blanks before the extension", OneEntry("CON  .bmp"), false, 0},
      {"dot dot inside a name, as the updater refuses it", OneEntry("a..b.bmp"), false, 0},
      {"trailing dot", OneEntry("a.bmp."), false, 0},
      {"control character", OneEntry("a\x01.bmp"), false, 0},
      {"Chinese name", OneEntry("\xB1\xED.bmp"), true, 1},  // 表.bmp
      // 乗 is 81 5C in GBK: its trail byte is a backslash but no separator.
      {"Chinese name with a 0x5C trail byte", OneEntry("\x81\x5C.bmp"), true, 1},
      {"GBK lead byte without trail", OneEntry("a.bmp\xB1"), false, 0},
  };
  for (const Case& c : cases) {
    // Starts with an old entry to show that the list is replaced: a good package of two gives 2,
    // not 3, and a refused one leaves it empty.
    std::vector<SkinEntry> entries = {{"stale", "stale"}};
    EXPECT_EQ(ParseSkinPackage(c.plain, entries), c.accepted) << c.label;
    EXPECT_EQ(entries.size(), c.entries) << c.label;
  }
}

TEST(SkinPackage, BuildWritesTheLayoutThatParsingReads) {
  // The explicit length 3 is needed because the data starts with a zero byte; taken as a C string
  // it would be empty.
  const std::vector<SkinEntry> entries = {{"setting.dat", "[setting]\r\n"}, {"b.bmp", std::string("\0\1\2", 3)}};
  const std::string plain = BuildSkinPackage(entries);
  // The mark and the count sit directly after the leading block, in that order.
  EXPECT_EQ(plain.substr(kSkinHeaderBytes, 8), Int32(1000) + Int32(2));
  std::vector<SkinEntry> read;
  ASSERT_TRUE(ParseSkinPackage(plain, read));
  ASSERT_EQ(read.size(), 2u);
  // The second entry is found only if both lengths of the first were written correctly.
  EXPECT_EQ(read[1].name, "b.bmp");
  EXPECT_EQ(read[1].data, entries[1].data);
}

// A value is two hex digits per byte and two more for the sum of the bytes modulo 256. For D2 DD
// F3 00 that is 210 + 221 + 243 + 0 = 674, less 512 gives 162, or A2.
TEST(SkinPackage, SettingValuesNeedLengthDigitsAndChecksum) {
  struct Case {
    const char* label;
    const char* text;
    size_t width;
    bool valid;
    std::vector<std::uint8_t> value;
  };
  // Width counts the value's bytes without the checksum, so width 4 needs exactly 10 digits. FF
  // and 02 add up to 257, which wraps to 01. In the last row (width + 1) * 2 overflows to 0 and
  // would match the empty text, so the width must be checked before the digits are counted.
  const Case cases[] = {
      {"colour RGB(210,221,243)", "D2DDF300A2", 4, true, {210, 221, 243, 0}},
      {"lower-case digits", "d2ddf300a2", 4, true, {210, 221, 243, 0}},
      {"integer 25", "1900000019", 4, true, {25, 0, 0, 0}},
      {"flag on", "0101", 1, true, {1}},
      {"checksum wraps modulo 256", "FF0201", 2, true, {255, 2}},
      {"wrong checksum", "D2DDF300A3", 4, false, {}},
      {"too short for the width", "D2DDF3D2", 4, false, {}},
      {"too long for the width", "D2DDF30000A2", 4, false, {}},
      {"not a hex digit", "D2DDF300AG", 4, false, {}},
      {"empty", "", 4, false, {}},
      {"width 0", "00", 0, false, {}},
      {"width whose digit count wraps round to 0", "", SIZE_MAX / 2, false, {}},
  };
  for (const Case& c : cases) {
    // The 7 is a marker: a refused value must leave it as it was, so a caller can keep a default
    // there.
    std::vector<std::uint8_t> value = {7};
    EXPECT_EQ(DecodeSettingValue(c.text, c.width, value), c.valid) << c.label;
    if (c.valid)
      EXPECT_EQ(value, c.value) << c.label;
    else
      EXPECT_EQ(value, std::vector<std::uint8_t>{7}) << c.label << ": destination untouched";
  }
  // Encoding appends the checksum and writes capital digits, although decoding takes small ones
  // too.
  EXPECT_EQ(EncodeSettingValue({210, 221, 243, 0}), "D2DDF300A2");
  EXPECT_EQ(EncodeSettingValue({25, 0, 0, 0}), "1900000019");
}
