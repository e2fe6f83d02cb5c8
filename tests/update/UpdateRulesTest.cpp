/*
 * Tests the updater's rules that need neither a service nor files: comparing versions, naming
 * manifest keys, taking a file name from an address and judging it, reading a hash and working out
 * a percentage. Most tests walk a table of inputs and expected results. They use EXPECT with the
 * input or case name in the message, so one wrong row does not hide the others.
 */
#include <gtest/gtest.h>

#include "update/UpdateRules.h"
#include "win/Text.h"

namespace {
struct VersionCase {
  const char* name;
  const wchar_t* remote;
  const wchar_t* local;
  int expected;  // 0 newer, 1 not
};

TEST(CompareVersions, DecidesByTheFirstDifferingComponent) {
  const VersionCase cases[] = {
      {"last component newer", L"1.0.0.4", L"1.0.0.3", 0},
      {"last component older", L"1.0.0.3", L"1.0.0.4", 1},
      {"second component decides over third", L"1.0.5.0", L"1.1.0.0", 1},
      {"second component newer", L"1.1.0.0", L"1.0.5.0", 0},
      {"equal", L"1.0.0.1", L"1.0.0.1", 1},
      {"both empty", L"", L"", 1},
      {"remote empty", L"", L"1.0.0.0", 1},
      {"local empty", L"1.0.0.1", L"", 0},
      {"numbers not text: 10 after 9", L"1.0.0.10", L"1.0.0.9", 0},
      {"shorter equals longer with zeros", L"1.0", L"1.0.0.0", 1},
      {"extra component newer", L"1.0.0.0.1", L"1.0.0.0", 0},
      {"extra component on local", L"1.0.0.0", L"1.0.0.0.1", 1},
      {"blanks and leading digits read", L" 2x.0", L"1.9", 0},
      {"no digits read as 0", L"a.b", L"0.0", 1},
      {"negative component", L"1.-1", L"1.0", 1},
  };
  for (const VersionCase& c : cases)
    EXPECT_EQ(CompareVersions(c.remote, c.local), c.expected) << c.name;
}

// The hash key has an underscore before its number and the file key has none.
TEST(ManifestKeys, AreNumberedFromZero) {
  EXPECT_EQ(ManifestFileKey(0), L"FILE0");
  EXPECT_EQ(ManifestFileKey(12), L"FILE12");
  EXPECT_EQ(ManifestHashKey(1), L"SHA256_1");
}

// The name expected from the address, and whether that name may be installed.
struct NameCase {
  const wchar_t* address;
  const wchar_t* name;
  bool installable;
};

// The name is what follows the last "/", so backslashes and colons stay in it and cause the
// refusal. Device names are refused in either case and also with an extension, but only as the
// whole base name: COM10 and console pass. A final dot or blank is refused because Windows drops
// it, and the file would get another name.
TEST(FileNames, OnlyPlainNamesAreInstalled) {
  const NameCase cases[] = {
      {L"http://h/v/Motavo.exe", L"Motavo.exe", true},
      {L"https://h/a/b/c/Kit.dll", L"Kit.dll", true},
      {L"Motavo.exe", L"Motavo.exe", true},  // no "/": the whole address
      {L"http://h/v/", L"", false},
      {L"http://h/v/..", L"..", false},
      {L"http://h/v/..\\Motavo.exe", L"..\\Motavo.exe", false},
      {L"http://h/v/a\\b.exe", L"a\\b.exe", false},
      {L"http://h/v/C:evil.exe", L"C:evil.exe", false},
      {L"C:\\Windows\\evil.exe", L"C:\\Windows\\evil.exe", false},
      {L"http://h/v/file.txt:stream", L"file.txt:stream", false},
      {L"http://h/v/CON", L"CON", false},
      {L"http://h/v/nul.txt", L"nul.txt", false},
      {L"http://h/v/nul .txt", L"nul .txt", false},
      {L"http://h/v/a\x7F.dll", L"a\x7F.dll", false},  // DEL, as the skin library refuses it
      {L"http://h/v/com1", L"com1", false},
      {L"http://h/v/LPT9.dll", L"LPT9.dll", false},
      {L"http://h/v/COM10.dll", L"COM10.dll", true},
      {L"http://h/v/console.dll", L"console.dll", true},
      {L"http://h/v/get?f=a", L"get?f=a", false},
      {L"http://h/v/Motavo.exe.", L"Motavo.exe.", false},
      {L"http://h/v/Motavo.exe ", L"Motavo.exe ", false},
      {L"http://h/v/a\tb", L"a\tb", false},
      {L"http://h/v/帮助.chm", L"帮助.chm", true},
  };
  for (const NameCase& c : cases) {
    std::wstring name = FileNameFromAddress(c.address);
    EXPECT_EQ(name, c.name) << ToUtf8(c.address);
    EXPECT_EQ(IsPlainFileName(name), c.installable) << ToUtf8(c.address);
  }
}

TEST(Sha256Hex, ReadsSixtyFourHexDigitsOnly) {
  const std::wstring good = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  Sha256Digest digest{};
  ASSERT_TRUE(ParseSha256Hex(good, digest));
  // The first pair of digits becomes the first byte and the last pair byte 31.
  EXPECT_EQ(digest[0], 0xBA);
  EXPECT_EQ(digest[31], 0xAD);
  std::wstring lower = good;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  // Blanks around the digits are accepted, but the count between them must be exactly 64, as the
  // next checks show.
  EXPECT_TRUE(ParseSha256Hex(L" " + lower + L" ", digest)) << "case and blanks around";
  EXPECT_FALSE(ParseSha256Hex(good.substr(1), digest)) << "one digit short";
  EXPECT_FALSE(ParseSha256Hex(good + L"0", digest)) << "one digit too many";
  EXPECT_FALSE(ParseSha256Hex(L"G" + good.substr(1), digest)) << "not hex";
  EXPECT_FALSE(ParseSha256Hex(L"", digest));
}

TEST(ProgressPercent, IsZeroWithoutTotalAndAtMostAHundred) {
  struct {
    std::uint32_t done, total;
    int percent;
  } cases[] = {{0, 0, 0},     {500, 0, 0},      {0, 200, 0},    {1, 200, 0},
               {199, 200, 99}, {200, 200, 100}, {300, 200, 100}, {4000000000u, 4294967295u, 93}};
  for (const auto& c : cases)
    EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}
}  // namespace
