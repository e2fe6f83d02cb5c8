#pragma once
// The names and the keeping rule of the automatic copies of database.db,
// which live in the folder Backup beside it: one copy a day, named by its
// date, the newest ten kept. No window and no file access here.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "win/Clock.h"

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

constexpr const wchar_t* kBackupFolderName = L"Backup";
constexpr std::size_t kKeptBackupCopies = 10;

// "database-YYYYMMDD.db"
std::wstring BackupCopyName(const CalendarDate& date);
// The date of a copy's name; nullopt for any other name, which the rule
// below never touches.
std::optional<CalendarDate> BackupCopyDate(const std::wstring& fileName);

// The name a copy is written under until it has passed its check. A crash
// may leave one behind; the next copy removes it.
std::wstring BackupTemporaryName(const CalendarDate& date);
bool IsBackupTemporaryName(const std::wstring& fileName);

// Where a damaged database.db is kept when a copy replaces it:
// "database.db.damaged-YYYYMMDD-HHMMSS".
std::wstring DamagedDatabaseName(const CalendarDate& date, const TimeOfDay& time);

// The copies among the file names, newest first; other names are left out.
std::vector<std::wstring> BackupCopiesNewestFirst(const std::vector<std::wstring>& fileNames);

// True when the folder already holds the copy of that day.
bool HasBackupCopyOf(const std::vector<std::wstring>& fileNames, const CalendarDate& date);

// The copies to remove once `taken` has been written: all but the newest
// `kept`, where the copy just taken always stays (a clock set back must not
// make the newest data the first to go). Leftover temporary copies go too.
std::vector<std::wstring> BackupFilesToRemove(const std::vector<std::wstring>& fileNames,
                                              const std::wstring& taken,
                                              std::size_t kept = kKeptBackupCopies);
