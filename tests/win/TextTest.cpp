#include <windows.h>

#include <gtest/gtest.h>

#include "win/Text.h"

TEST(Environment, RunsWithTheChineseCodePage) {
  // Without zh_CN.UTF-8, Wine silently runs with code page 1252 and every
  // GBK boundary would pass or fail by luck.
  EXPECT_EQ(GetACP(), 936u) << "Wine is not running with the Chinese code page";
}

TEST(Text, GbkRoundTripKeepsChineseAndAscii) {
  std::wstring text = L"保养 Oil-5W30 （全合成）";
  std::string bytes = ToGbk(text);
  EXPECT_EQ(FromGbk(bytes), text);
  // 中 is D6 D0 in GBK: the bytes really are code page 936, not UTF-8.
  EXPECT_EQ(ToGbk(L"中"), std::string("\xD6\xD0"));
  EXPECT_EQ(FromGbk(static_cast<const char*>(nullptr)), L"");
}

TEST(Text, Utf8RoundTrip) {
  EXPECT_EQ(ToUtf8(L"中"), std::string("\xE4\xB8\xAD"));
  EXPECT_EQ(FromUtf8("\xE4\xB8\xAD"), L"中");
}

TEST(Text, GbkByteLengthCountsChineseAsTwo) {
  struct Case {
    const wchar_t* text;
    std::size_t bytes;
  } cases[] = {{L"", 0}, {L"abc", 3}, {L"中文", 4}, {L"a中b", 4}, {L"　", 2}};
  for (const Case& c : cases) EXPECT_EQ(GbkByteLength(c.text), c.bytes) << ToUtf8(c.text);
}

TEST(Text, TruncateNeverSplitsACharacter) {
  struct Case {
    const wchar_t* text;
    std::size_t maxBytes;
    const wchar_t* kept;
  } cases[] = {
      {L"abcdef", 4, L"abcd"}, {L"中文字", 4, L"中文"}, {L"中文字", 5, L"中文"},
      {L"a中", 2, L"a"},       {L"a中", 3, L"a中"},     {L"", 3, L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TruncateToGbkBytes(c.text, c.maxBytes), c.kept)
        << ToUtf8(c.text) << " cut to " << c.maxBytes;
}

TEST(Text, RemoveAsciiSpacesKeepsOtherBlanks) {
  EXPECT_EQ(RemoveAsciiSpaces(L" 张 三 "), L"张三");
  EXPECT_EQ(RemoveAsciiSpaces(L"张　三\t"), L"张　三\t");
}
