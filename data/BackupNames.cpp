/*
 * Turns calendar dates into backup file names and back, and works out from a list of names which
 * files should go. Finding, sorting and removing copies all depend on BackupCopyDate, so a name
 * that misses the exact pattern is neither counted nor put up for removal. Writing and parsing
 * share the same prefix and suffix constants, which keeps the two directions in step.
 */
#include "data/BackupNames.h"

#include <algorithm>
#include <cwchar>
#include <tuple>

namespace {

constexpr const wchar_t* kCopyPrefix = L"database-";
constexpr const wchar_t* kCopySuffix = L".db";
constexpr const wchar_t* kTemporarySuffix = L".tmp";

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDate(const CalendarDate& date) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) return false;
  int days = kDays[date.month - 1] + (date.month == 2 && IsLeapYear(date.year) ? 1 : 0);
  return date.day <= days;
}

// Room for three numbers of any int value: a damaged clock must not make a
// name overrun its buffer.
constexpr int kNumbersText = 48;

// Zero padding gives the eight digits that ParseDigits expects: 5 March 2024 becomes 20240305. A
// year above 9999 makes a longer text, which BackupCopyDate then refuses.
std::wstring Digits(const CalendarDate& date) {
  wchar_t text[kNumbersText];
  std::swprintf(text, kNumbersText, L"%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

bool Earlier(const CalendarDate& a, const CalendarDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

bool SameDay(const CalendarDate& a, const CalendarDate& b) {
  return !Earlier(a, b) && !Earlier(b, a);
}

// Eight digits and nothing else, as a valid date.
std::optional<CalendarDate> ParseDigits(const std::wstring& text) {
  if (text.size() != 8) return std::nullopt;
  for (wchar_t c : text)
    if (c < L'0' || c > L'9') return std::nullopt;
  // Only digits get this far, so stoi cannot throw. 20230229 splits into 2023, 2 and 29 and is
  // refused below, because that February has 28 days.
  CalendarDate date{std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                    std::stoi(text.substr(6, 2))};
  if (!IsValidDate(date)) return std::nullopt;
  return date;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::wstring BackupCopyName(const CalendarDate& date) {
  return kCopyPrefix + Digits(date) + kCopySuffix;
}

std::optional<CalendarDate> BackupCopyDate(const std::wstring& fileName) {
  std::wstring prefix = kCopyPrefix, suffix = kCopySuffix;
  // 9 + 8 + 3 = 20 characters. With the length fixed, prefix and suffix cannot overlap and exactly
  // the date lies between them.
  if (fileName.size() != prefix.size() + 8 + suffix.size()) return std::nullopt;
  if (!StartsWith(fileName, prefix) || !EndsWith(fileName, suffix)) return std::nullopt;
  return ParseDigits(fileName.substr(prefix.size(), 8));
}

std::wstring BackupTemporaryName(const CalendarDate& date) {
  return BackupCopyName(date) + kTemporarySuffix;
}

bool IsBackupTemporaryName(const std::wstring& fileName) {
  std::wstring suffix = kTemporarySuffix;
  // The suffix test has to come first: for a name shorter than the suffix, the subtraction would
  // wrap around.
  return EndsWith(fileName, suffix) &&
         BackupCopyDate(fileName.substr(0, fileName.size() - suffix.size())).has_value();
}

std::wstring DamagedDatabaseName(const CalendarDate& date, const TimeOfDay& time) {
  wchar_t clock[kNumbersText];
  std::swprintf(clock, kNumbersText, L"%02d%02d%02d", time.hour, time.minute, time.second);
  return L"database.db.damaged-" + Digits(date) + L"-" + clock;
}

std::vector<std::wstring> BackupCopiesNewestFirst(const std::vector<std::wstring>& fileNames) {
  std::vector<std::pair<CalendarDate, std::wstring>> copies;
  for (const std::wstring& name : fileNames)
    if (auto date = BackupCopyDate(name)) copies.emplace_back(*date, name);
  // Swapping the arguments of Earlier puts the latest date first.
  std::stable_sort(copies.begin(), copies.end(),
                   [](const auto& a, const auto& b) { return Earlier(b.first, a.first); });
  std::vector<std::wstring> names;
  for (auto& copy : copies) names.push_back(std::move(copy.second));
  return names;
}

bool HasBackupCopyOf(const std::vector<std::wstring>& fileNames, const CalendarDate& date) {
  return std::any_of(fileNames.begin(), fileNames.end(), [&](const std::wstring& name) {
    auto copyDate = BackupCopyDate(name);
    return copyDate && SameDay(*copyDate, date);
  });
}

std::vector<std::wstring> BackupFilesToRemove(const std::vector<std::wstring>& fileNames,
                                              const std::wstring& taken, std::size_t kept) {
  std::vector<std::wstring> remove;
  for (const std::wstring& name : fileNames)
    if (IsBackupTemporaryName(name)) remove.push_back(name);
  // The copy just taken uses up one place in advance, however old its date. With kept = 10 and
  // twelve other copies, the nine newest of those stay and three go. Even with kept = 0 the taken
  // copy is not listed.
  std::size_t keptSoFar = BackupCopyDate(taken) ? 1 : 0;
  for (const std::wstring& name : BackupCopiesNewestFirst(fileNames)) {
    if (name == taken) continue;
    if (keptSoFar < kept)
      ++keptSoFar;
    else
      remove.push_back(name);
  }
  return remove;
}
