/*
 * Writes rows of strings as quoted CSV text and parses such text back into rows, byte by byte.
 * CsvRecord and CsvField leave the quoting to AppendCsvField; ReadCsv drops a leading mark through
 * WithoutUtf8Bom, then makes one pass steered by three flags. Nothing is kept between calls.
 * ReadCsv does not call IsUtf8Text, so the encoding of the fields is left to the caller.
 */
#include "data/Csv.h"

void AppendCsvField(std::string& line, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += text;
    return;
  }
  line += '"';
  // The text a"b is written as "a""b", which ReadCsv folds back to a"b.
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string CsvField(const std::string& text) {
  std::string field;
  AppendCsvField(field, text);
  return field;
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    AppendCsvField(line, fields[i]);
  }
  line += "\r\n";
  return line;
}

std::string_view WithoutUtf8Bom(std::string_view text) {
  constexpr std::string_view bom(kUtf8Bom);
  if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
  return text;
}

CsvFile ReadCsv(std::string_view text) {
  text = WithoutUtf8Bom(text);
  CsvFile file;
  CsvRow row;
  std::string field;
  int line = 1;
  row.line = 1;
  bool quoted = false;     // inside a quoted field
  bool wasQuoted = false;  // the current field was quoted and has closed
  bool started = false;    // the record has any character
  // The last field has no comma after it, so it is pushed here. A moved-from string may hold
  // anything, hence the clear.
  auto endRecord = [&] {
    row.fields.push_back(std::move(field));
    field.clear();
    // A record that is one empty field is a blank line.
    if (started) file.rows.push_back(std::move(row));
    row = CsvRow();
    wasQuoted = false;
    started = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // Skipping the second quote of a pair keeps it from being taken as the closing one.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
          wasQuoted = true;
        }
        continue;
      }
      // CR LF inside quotes counts once, at its LF, so later records keep their right line; both
      // bytes stay in the field.
      if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
      field += c;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRecord();
      ++line;
      row.line = line;
      continue;
    }
    // Set before the comma test: a line of just a comma gives two empty fields, and a line of just
    // "" gives one, not a blank line.
    started = true;
    if (c == ',') {
      row.fields.push_back(std::move(field));
      field.clear();
      wasQuoted = false;
      continue;
    }
    if (c == '"') {
      if (field.empty() && !wasQuoted)
        quoted = true;
      else
        row.malformed = true;  // a quote inside an unquoted field, or after a closed one
      continue;
    }
    if (wasQuoted) row.malformed = true;  // text after a closing quote
    field += c;
  }
  if (quoted) {
    file.unclosedQuoteLine = row.line;
    return file;
  }
  // The last record may lack a line break; after a final break started is false and no extra row
  // appears.
  if (started || !field.empty()) endRecord();
  return file;
}

bool IsUtf8Text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    unsigned int code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07u;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0u) != 0x80u) return false;
      // E4 B8 AD: 0x4, then 0x138, then 0x4E2D.
      code = (code << 6) | (next & 0x3Fu);
    }
    // The lead byte alone cannot rule these out: E0 80 80 gives 0, ED A0 80 gives 0xD800.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}
