/*
 * Writes fields out as CSV and reads them back, then gives the reader hand-made texts and checks
 * the rows, their starting lines, the malformed flags and the line of an unclosed quote. The last
 * test feeds byte sequences to the check that tells UTF-8 from other text. The cases sit in
 * tables, and each failure prints the name of its case.
 */
#include <gtest/gtest.h>

#include "data/Csv.h"

TEST(CsvTest, FieldsRoundTripWhateverTheyHold) {
  const std::vector<std::string> fields = {
      "plain", "", "逗号,在中间", "引号\"在\"中间", "两行\r\n文字", "\"", ",", " 空格 ", "壳牌"};
  const std::string record = CsvRecord(fields);
  EXPECT_EQ(record.substr(record.size() - 2), "\r\n");
  EXPECT_EQ(CsvField("引号\"在\"中间"), "\"引号\"\"在\"\"中间\"");
  EXPECT_EQ(CsvField("plain"), "plain") << "quotes only where needed";
  CsvFile file = ReadCsv(std::string(kUtf8Bom) + CsvRecord({"a", "b"}) + record);
  ASSERT_EQ(file.rows.size(), 2u);
  EXPECT_EQ(file.rows[0].fields, (std::vector<std::string>{"a", "b"})) << "the BOM is no text";
  EXPECT_EQ(file.rows[1].fields, fields);
  EXPECT_EQ(file.rows[1].line, 2);
  EXPECT_FALSE(file.rows[1].malformed);
}

TEST(CsvTest, ReaderKeepsLineNumbersAndFlagsBadQuotes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> lines;       // of the rows read
    std::vector<bool> malformed;  // per row
    // 0 when the quotes all close, otherwise the line where the open one starts: in
    // "ok\n\"never\nends" that is 2, and the unfinished record is not among the rows.
    int unclosed;
  };
  const Case cases[] = {
      {"LF, CR LF and CR end records; blank lines are skipped", "a\nb\r\n\r\nc\rd",
       {1, 2, 4, 5}, {false, false, false, false}, 0},
      {"a quoted line break counts as a line", "\"x\ny\",1\nz", {1, 3}, {false, false}, 0},
      {"a quote inside an unquoted field", "ab\"c,1\nok", {1, 2}, {true, false}, 0},
      {"text after a closing quote", "\"ab\"c,1", {1}, {true}, 0},
      {"a quote that never closes", "ok\n\"never\nends", {1}, {false}, 2},
      {"an empty quoted field is a record", "\"\"", {1}, {false}, 0},
      {"GBK bytes pass through", "\xBC\xD3\xD3\xCD,\xC2\xFA", {1}, {false}, 0},
  };
  for (const Case& c : cases) {
    CsvFile file = ReadCsv(c.text);
    std::vector<int> lines;
    std::vector<bool> malformed;
    for (const CsvRow& row : file.rows) {
      lines.push_back(row.line);
      malformed.push_back(row.malformed);
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(malformed, c.malformed) << c.name;
    EXPECT_EQ(file.unclosedQuoteLine, c.unclosed) << c.name;
  }
  EXPECT_EQ(ReadCsv("\xBC\xD3\xD3\xCD,\xC2\xFA").rows[0].fields[1], "\xC2\xFA");
}

// The cut case keeps 4 bytes of two 3-byte characters: one whole character and a lone lead byte.
TEST(CsvTest, TellsUtf8FromGbk) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
  } const cases[] = {
      {"ASCII", "date,1", true},
      {"Chinese in UTF-8", "日期,里程", true},
      {"Chinese in GBK", "\xC8\xD5\xC6\xDA,\xC0\xEF\xB3\xCC", false},
      {"cut in the middle of a character", std::string("日期").substr(0, 4), false},
      {"overlong slash", "\xC0\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8Text(c.text), c.utf8) << c.name;
}
