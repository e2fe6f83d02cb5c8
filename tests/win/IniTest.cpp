/*
 * Checks reading and writing of config.ini and the conversion of its values to integers. The
 * profile functions take no path and use the file in the working directory, so each IniTest works
 * in a temporary folder of its own. File contents are prepared and inspected as raw bytes, which
 * shows layout and encoding independently of the functions under test.
 */
#include <gtest/gtest.h>

#include <climits>

#include "TestSupport.h"
#include "win/Ini.h"
#include "win/Text.h"

namespace {
class IniTest : public testing::Test {
 protected:
  TempFolder m_folder;
  // Must stay below m_folder: members are initialised in this order, so the folder exists before
  // its path is used, and they are destroyed in reverse.
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
  std::wstring Config() const { return m_folder.Path() + L"config.ini"; }
};
}  // namespace

TEST_F(IniTest, MissingFileGivesTheDefaultAndCreatesNothing) {
  EXPECT_EQ(ReadProfileText(L"sys", L"WebLogin", L"1", 2), L"1");
  EXPECT_FALSE(FileExists(Config())) << "a reader must never create config.ini";
}

TEST_F(IniTest, ReadsTheWorkingDirectoryFile) {
  // The blanks around key and value and the quotes around the text must not show up in what is
  // read.
  WriteFileBytes(Config(), "[SYS]\r\n  webLogin =  0  \r\nName=\"quoted value\"\r\n");
  EXPECT_EQ(ReadProfileText(L"sys", L"WebLogin", L"1", 2), L"0")
      << "section and key names are matched without regard to case";
  EXPECT_EQ(ReadProfileText(L"sys", L"Name", L"", 255), L"quoted value");
  EXPECT_EQ(ReadProfileText(L"sys", L"Missing", L"dflt", 255), L"dflt");
  EXPECT_EQ(ReadProfileText(L"nosection", L"Name", L"dflt", 255), L"dflt");
}

TEST_F(IniTest, ValueIsCutToTheBufferLessOneByte) {
  std::string longUrl = "http://example.invalid/" + std::string(300, 'x');
  WriteFileBytes(Config(), "[sys]\r\nWebLogin=10\r\nRegedistUserURL=" + longUrl + "\r\n");
  // A size of 2 leaves one byte for text, so "10" reads as "1".
  EXPECT_EQ(ReadProfileText(L"sys", L"WebLogin", L"1", 2), L"1");
  std::wstring url = ReadProfileText(L"sys", L"RegedistUserURL", L"", 255);
  // The address has 23 + 300 = 323 bytes; a size of 255 keeps the first 254.
  EXPECT_EQ(url.size(), 254u);
  EXPECT_EQ(ToUtf8(url), longUrl.substr(0, 254));
}

TEST_F(IniTest, WriteReplacesInPlaceAndAppendsWhatIsMissing) {
  WriteFileBytes(Config(), "; kept comment\r\n[sys]\r\nWebLogin=1\r\nbackup=1\r\n[update]\r\nEXE=Motavo\r\n");
  ASSERT_TRUE(WriteProfileText(L"sys", L"WebLogin", L"0"));
  ASSERT_TRUE(WriteProfileText(L"sys", L"Version", L"1.0.0.4"));
  ASSERT_TRUE(WriteProfileText(L"Web", L"NewsURL", L"http://news.invalid/"));
  std::string file = ReadFileBytes(Config());
  EXPECT_NE(file.find("; kept comment"), std::string::npos);
  std::size_t web = file.find("WebLogin=0");
  std::size_t backup = file.find("backup=1");
  std::size_t version = file.find("Version=1.0.0.4");
  std::size_t update = file.find("[update]");
  std::size_t news = file.find("[Web]");
  // npos is the largest std::size_t, so a missing Version would satisfy backup < version. Its
  // presence is therefore settled before the order.
  ASSERT_NE(web, std::string::npos);
  ASSERT_NE(version, std::string::npos);
  EXPECT_LT(web, backup) << "an existing key is replaced where it stands";
  EXPECT_LT(backup, version) << "a new key goes to the end of its section";
  EXPECT_LT(version, update);
  EXPECT_GT(news, update) << "a new section goes to the end of the file";
  EXPECT_EQ(ReadProfileText(L"update", L"EXE", L"", 255), L"Motavo");
}

TEST_F(IniTest, FirstWriteCreatesTheFileAndChineseSurvives) {
  ASSERT_TRUE(WriteProfileText(L"sys", L"Name", L"张三"));
  // The bytes are spelled out, two for each character, so the check does not depend on any
  // conversion.
  EXPECT_EQ(ReadFileBytes(Config()).find("Name=\xD5\xC5\xC8\xFD") != std::string::npos, true)
      << "config.ini text is GBK";
  EXPECT_EQ(ReadProfileText(L"sys", L"Name", L"", 255), L"张三");
}

TEST(ProfileInt, TakesTheLeadingDigits) {
  struct Case {
    // Reading skips leading blanks, takes a sign and stops at the first character that is no
    // digit; without digits the value is 0. Numbers outside int stop at its nearest end:
    // 4294967296 is 2^32 and gives INT_MAX, where wrapping would give 0.
    const wchar_t* text;
    int value;
  } cases[] = {{L"0", 0}, {L"1", 1}, {L"10", 10}, {L"2abc", 2}, {L"abc", 0},
               {L"", 0},  {L" 3", 3}, {L"-1", -1},
               {L"2147483647", INT_MAX}, {L"4294967296", INT_MAX}, {L"99999999999", INT_MAX},
               {L"-2147483648", INT_MIN}, {L"-4294967296", INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(ProfileInt(c.text), c.value) << ToUtf8(c.text);
}
