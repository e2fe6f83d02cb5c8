#pragma once
// Comma-separated files as RFC 4180 has them, without any window: fields
// that hold a comma, a double quote or a line break are quoted, a quote
// inside is doubled, records end with CR LF. The writer's text is UTF-8 and
// its files begin with a byte-order mark, so that a spreadsheet reads the
// Chinese right. The reader works on bytes and suits UTF-8 and GBK alike: no
// GBK byte of a two-byte character is a comma, a quote or a line break.
#include <string>
#include <string_view>
#include <vector>

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

std::string CsvField(const std::string& text);
// The same field added to the end of a record being built.
void AppendCsvField(std::string& line, std::string_view text);
// One record with its CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

struct CsvRow {
  int line = 0;  // the file's line on which the record starts, from 1
  std::vector<std::string> fields;
  bool malformed = false;  // a quote where none may stand
};

struct CsvFile {
  std::vector<CsvRow> rows;  // blank lines are left out
  // 0, or the line of a quoted field that never closes: the rest of the
  // file cannot be read.
  int unclosedQuoteLine = 0;
};

// A leading byte-order mark is skipped; CR LF, LF and a lone CR end a record.
CsvFile ReadCsv(std::string_view text);

// True for well-formed UTF-8 (no overlong forms, no surrogates); a GBK file
// with Chinese text almost never is.
bool IsUtf8Text(std::string_view text);
// The text without a leading UTF-8 byte-order mark.
std::string_view WithoutUtf8Bom(std::string_view text);
