/*
 * Turns the text of a comma-separated file into a plan of fill-ups, storing nothing itself.
 * PlanFuelImport first checks the file as a whole and returns with only fileError set if that
 * fails. It then takes the data rows in order through the small parsers above it. A row leaves the
 * loop at its first failed test, so it ends up in exactly one of rows, refused or the duplicates
 * count.
 */
#include "data/FuelImport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "data/Csv.h"

namespace {
std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// "2026-12-01", "2026-12-1" or "2026/12/01" -> "2026-12-01".
bool ParseDate(const std::string& text, std::string& date) {
  int part[3] = {0, 0, 0};
  int index = 0;
  int digits = 0;
  char separator = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // The digit limit also keeps the sums small. A short year such as "26" passes here but fails
      // the 1900 test below.
      if (++digits > (index == 0 ? 4 : 2)) return false;
      part[index] = part[index] * 10 + (c - '0');
      continue;
    }
    // Refusing a separator after the third part keeps index at 2 or less, inside part.
    if ((c != '-' && c != '/') || digits == 0 || index == 2) return false;
    if (separator && c != separator) return false;
    separator = c;
    ++index;
    digits = 0;
  }
  if (index != 2 || digits == 0) return false;
  const int year = part[0], month = part[1], day = part[2];
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
  const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days) return false;
  char formatted[16];
  std::snprintf(formatted, sizeof(formatted), "%04d-%02d-%02d", year, month, day);
  // Padding gives "2026-12-1" and "2026/12/01" the same text, which the duplicate test relies on.
  // The caller's date is untouched on failure.
  date = formatted;
  return true;
}

// Digits with at most one point; no sign, no exponent, no separators.
bool ParseAmount(const std::string& text, std::optional<double>& value) {
  // Empty text succeeds with no value, so the caller can tell an amount left out from a bad one.
  value.reset();
  if (text.empty()) return true;
  bool point = false;
  bool digit = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  // A lone "." has no digit and is refused. The limit of 15 characters counts the point.
  if (!digit || text.size() > 15) return false;
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

bool ParseReading(const std::string& text, int& odometer) {
  // Nine digits give at most 999999999, which fits an int, so the loop cannot overflow.
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  odometer = value;
  return true;
}

// Empty text means full, which also covers a file without that column, since FieldAt then returns
// empty text.
bool ParseFull(const std::string& text, bool& full) {
  if (text.empty() || text == "是" || text == "1") {
    full = true;
    return true;
  }
  if (text == "否" || text == "0") {
    full = false;
    return true;
  }
  return false;
}

// An index of -1 means the header lacks the column.
struct Columns {
  int date = -1, odometer = -1, litres = -1, price = -1, cost = -1;
  int fuelInfo = -1, comments = -1, full = -1;
};

Columns FindColumns(const std::vector<std::string>& header) {
  const std::pair<const char*, int Columns::*> kNames[] = {
      {"日期", &Columns::date},       {"里程", &Columns::odometer},
      {"里程表", &Columns::odometer}, {"升", &Columns::litres},
      {"油量", &Columns::litres},     {"单价", &Columns::price},
      {"金额", &Columns::cost},       {"燃油信息", &Columns::fuelInfo},
      {"备注", &Columns::comments},   {"加满", &Columns::full},
  };
  Columns columns;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string name = Trim(header[i]);
    // Two names may lead to one member. The leftmost matching column wins, because a member
    // already set is not overwritten.
    for (const auto& [text, member] : kNames)
      if (name == text && columns.*member < 0) columns.*member = static_cast<int>(i);
  }
  return columns;
}

std::string FieldAt(const CsvRow& row, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.fields.size()) return {};
  return Trim(row.fields[static_cast<std::size_t>(column)]);
}

}  // namespace

FuelImportPlan PlanFuelImport(const std::string& utf8Text,
                              const std::vector<StoredFillUpKey>& stored,
                              const GbkLength& gbkLength) {
  FuelImportPlan plan;
  const CsvFile file = ReadCsv(utf8Text);
  if (file.unclosedQuoteLine > 0) {
    plan.fileError = L"文件已损坏：第" + std::to_wstring(file.unclosedQuoteLine) +
                     L"行的引号没有结束。";
    return plan;
  }
  if (file.rows.size() < 2) {
    plan.fileError = L"文件是空的，没有可导入的加油记录。";
    return plan;
  }
  const CsvRow& header = file.rows.front();
  const Columns columns = FindColumns(header.fields);
  if (header.malformed || columns.date < 0 || columns.odometer < 0 || columns.cost < 0 ||
      columns.litres < 0 || columns.price < 0) {
    plan.fileError =
        L"无法识别这个文件：第一行须有列名 日期、里程(或里程表)、升(或油量)、单价、金额。";
    return plan;
  }

  std::set<std::pair<std::string, int>> known;
  for (const StoredFillUpKey& key : stored) known.emplace(key.date, key.odometer);

  for (std::size_t r = 1; r < file.rows.size(); ++r) {
    const CsvRow& row = file.rows[r];
    auto refuse = [&](const std::wstring& reason) { plan.refused.push_back({row.line, reason}); };
    if (row.malformed) {
      refuse(L"引号用得不对");
      continue;
    }
    // Equal counts guarantee that every index found in the header is valid in this row, including
    // the unchecked one used for comments.
    if (row.fields.size() != header.fields.size()) {
      refuse(L"列数与第一行不同");
      continue;
    }
    ImportedFillUp fill;
    fill.line = row.line;
    if (!ParseDate(FieldAt(row, columns.date), fill.date)) {
      refuse(L"日期不对（应为 年-月-日）");
      continue;
    }
    if (!ParseReading(FieldAt(row, columns.odometer), fill.odometer)) {
      refuse(L"里程不对（应为整数公里）");
      continue;
    }
    std::optional<double> litres, price, cost;
    if (!ParseAmount(FieldAt(row, columns.litres), litres) ||
        !ParseAmount(FieldAt(row, columns.price), price) ||
        !ParseAmount(FieldAt(row, columns.cost), cost)) {
      refuse(L"升、单价或金额不是数字");
      continue;
    }
    // The missing one of the three follows from the other two, as in the form.
    if (!cost && litres && price) cost = *litres * *price;
    // Cost 300 at price 7.5 gives 40 litres. A zero divisor derives nothing, and three given
    // figures are kept without comparing them.
    if (!litres && cost && price && *price > 0) litres = *cost / *price;
    if (!price && cost && litres && *litres > 0) price = *cost / *litres;
    if (!cost || !(*cost > 0)) {
      refuse(L"金额须大于0");
      continue;
    }
    fill.cost = *cost;
    // A row with only a cost is accepted, with litres and price stored as 0.
    fill.litres = litres.value_or(0);
    fill.price = price.value_or(0);
    if (!std::isfinite(fill.cost) || !std::isfinite(fill.litres) || !std::isfinite(fill.price)) {
      refuse(L"升、单价或金额不是数字");
      continue;
    }
    if (!ParseFull(FieldAt(row, columns.full), fill.isFull)) {
      refuse(L"加满 应为 是 或 否");
      continue;
    }
    fill.fuelInfo = FieldAt(row, columns.fuelInfo);
    // Comments keep their outer blanks, unlike the other cells.
    fill.comments = columns.comments >= 0 ? row.fields[static_cast<std::size_t>(columns.comments)]
                                          : std::string();
    const std::optional<std::size_t> infoLength = gbkLength(fill.fuelInfo);
    if (!infoLength || !gbkLength(fill.comments)) {
      refuse(L"含有无法保存的文字（GBK 中没有的字符）");
      continue;
    }
    // The limit counts GBK bytes, not characters: 25 two-byte characters just fit. Comments have
    // no limit here.
    if (*infoLength > kFuelInfoLimit) {
      refuse(L"燃油信息超过" + std::to_wstring(kFuelInfoLimit) + L"个字节");
      continue;
    }
    // This comes last so that a refused row never claims its key, and a later valid row with the
    // same date and reading can still be added.
    if (!known.emplace(fill.date, fill.odometer).second) {
      ++plan.duplicates;
      continue;
    }
    plan.rows.push_back(std::move(fill));
  }
  return plan;
}
