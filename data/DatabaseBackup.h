#pragma once
// The automatic copies of database.db in the folder Backup beside it, and the
// way back from a damaged database.db to the newest good copy. Copies are made
// with SQLite's online backup interface, never as a file copy, so a file that
// SQLite may be writing is copied as SQLite sees it.
#include <string>

#include "data/BackupNames.h"

class CDatabaseBackup {
 public:
  // programFolder: the folder of database.db, with a trailing backslash.
  explicit CDatabaseBackup(std::wstring programFolder);

  enum class CopyResult { NothingToCopy, AlreadyTaken, Taken, Failed };
  // Today's copy unless the folder holds one: written under a temporary
  // name, checked with quick_check, renamed into place; then all but the
  // newest ten copies go. A failure is told to the user once and leaves
  // database.db and the copies already there as they were, and no part of
  // the failed copy behind.
  CopyResult TakeDailyCopy(const CalendarDate& today);

  enum class RecoveryResult { Sound, NoGoodCopy, Declined, Restored, Failed };
  // Before anything reads database.db: when there are copies and it fails
  // to open or to pass quick_check, the user is offered the newest good copy.
  // On yes the damaged file is kept aside under its damaged name and the copy
  // takes its place. A missing database.db is not damaged: SQLite makes a new
  // one. Without any copy nothing is checked and nothing changes.
  RecoveryResult RecoverIfDamaged(const CalendarDate& today, const TimeOfDay& now);

  std::wstring BackupFolder() const { return m_folder + kBackupFolderName + L"\\"; }
  std::wstring DatabasePath() const;

  // Lets a copy take at most this many pages, so tests can make a copy run
  // out of room as it does on a full disk. 0: no limit.
  void SetCopyPageLimit(int pages) { m_pageLimit = pages; }

 private:
  struct Failure;

  bool CopyDatabase(const std::wstring& from, const std::wstring& to, Failure& failure) const;
  bool RestoreCopy(const std::wstring& copy, const std::wstring& damagedName,
                   Failure& failure) const;

  std::wstring m_folder;
  int m_pageLimit = 0;
};

// Whether a database file opens and passes quick_check. Unknown covers what
// says nothing about the file itself (locked, not found, no access).
enum class DatabaseHealth { Sound, Damaged, Unknown };
DatabaseHealth CheckDatabaseFile(const std::wstring& path);
