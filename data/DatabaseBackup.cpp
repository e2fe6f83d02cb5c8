#include "data/DatabaseBackup.h"

#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "data/CarDatabase.h"
#include "data/DataReporter.h"
#include "sqlite3.h"
#include "win/Date.h"
#include "win/Text.h"

struct CDatabaseBackup::Failure {
  std::wstring what;    // in the user's words
  std::wstring where;   // the file or folder
  std::wstring detail;  // SQLite's or the system's own text
};

namespace {

// A connection that closes itself, whatever way the function leaves.
class Connection {
 public:
  Connection() = default;
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int Open(const std::wstring& path, int flags) {
    return sqlite3_open_v2(ToUtf8(path).c_str(), &m_db, flags, nullptr);
  }
  int Close() {
    int result = m_db ? sqlite3_close(m_db) : SQLITE_OK;
    m_db = nullptr;
    return result;
  }
  sqlite3* Get() const { return m_db; }
  std::wstring Error() const { return m_db ? FromUtf8(sqlite3_errmsg(m_db)) : std::wstring(); }

 private:
  sqlite3* m_db = nullptr;
};

bool MeansDamage(int result) {
  int primary = result & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

DatabaseHealth QuickCheck(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &statement, nullptr);
  if (result != SQLITE_OK)
    return MeansDamage(result) ? DatabaseHealth::Damaged : DatabaseHealth::Unknown;
  result = sqlite3_step(statement);
  DatabaseHealth health = DatabaseHealth::Unknown;
  if (result == SQLITE_ROW) {
    // One row "ok", or one row per problem found.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    health = text && std::strcmp(text, "ok") == 0 ? DatabaseHealth::Sound : DatabaseHealth::Damaged;
  } else if (MeansDamage(result)) {
    health = DatabaseHealth::Damaged;
  }
  sqlite3_finalize(statement);
  return health;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring SystemText(DWORD error) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  return message;
}

// The plain files of a folder; none when it does not exist.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// A file SQLite wrote, with the rollback journal it may have left.
void RemoveDatabaseFile(const std::wstring& path) {
  DeleteFileW(path.c_str());
  DeleteFileW((path + L"-journal").c_str());
}

// The files that belong to a database file: a journal left by a crash must
// move with its database, or it would be played into the file that takes
// the database's place.
constexpr const wchar_t* kCompanionSuffixes[] = {L"", L"-journal", L"-wal", L"-shm"};

}  // namespace

DatabaseHealth CheckDatabaseFile(const std::wstring& path) {
  Connection connection;
  // Read-write, as the program opens it: a journal left by a crash is played
  // back first, as the program's first access would, and is no damage.
  int result = connection.Open(path, SQLITE_OPEN_READWRITE);
  if (result != SQLITE_OK)
    return MeansDamage(result) ? DatabaseHealth::Damaged : DatabaseHealth::Unknown;
  return QuickCheck(connection.Get());
}

CDatabaseBackup::CDatabaseBackup(std::wstring programFolder) : m_folder(std::move(programFolder)) {}

std::wstring CDatabaseBackup::DatabasePath() const { return m_folder + kDatabaseFileName; }

bool CDatabaseBackup::CopyDatabase(const std::wstring& from, const std::wstring& to,
                                   Failure& failure) const {
  Connection source;
  if (source.Open(from, SQLITE_OPEN_READONLY) != SQLITE_OK) {
    failure = {L"无法读取数据库文件", from, source.Error()};
    return false;
  }
  Connection target;
  if (target.Open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
    failure = {L"无法创建文件", to, target.Error()};
    return false;
  }
  // The copy is thrown away whole if anything fails, so it needs no journal.
  sqlite3_exec(target.Get(), "PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
  if (m_pageLimit > 0) {
    std::string limit = "PRAGMA max_page_count=" + std::to_string(m_pageLimit) + ";";
    sqlite3_exec(target.Get(), limit.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_backup* backup = sqlite3_backup_init(target.Get(), "main", source.Get(), "main");
  if (!backup) {
    failure = {L"无法创建文件", to, target.Error()};
    return false;
  }
  int step = SQLITE_OK;
  // Another program holding a lock on database.db gets a moment to finish.
  for (int attempt = 0; attempt < 20; ++attempt) {
    step = sqlite3_backup_step(backup, -1);
    if (step != SQLITE_BUSY && step != SQLITE_LOCKED) break;
    sqlite3_sleep(50);
  }
  sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE) {
    failure = {L"复制数据时出错", to, FromUtf8(sqlite3_errstr(step))};
    return false;
  }
  if (QuickCheck(target.Get()) != DatabaseHealth::Sound) {
    failure = {L"复制的结果未通过完整性检查 (quick_check)，原文件可能已损坏", to, {}};
    return false;
  }
  if (target.Close() != SQLITE_OK) {
    failure = {L"无法完成文件写入", to, {}};
    return false;
  }
  return true;
}

CDatabaseBackup::CopyResult CDatabaseBackup::TakeDailyCopy(const CalendarDate& today) {
  // Nothing to keep: the next start makes a new empty database anyway.
  if (!Exists(DatabasePath())) return CopyResult::NothingToCopy;
  std::wstring folder = BackupFolder();
  Failure failure;
  auto fail = [&failure] {
    std::wstring text = L"数据备份失败：" + failure.what + L"\n" + failure.where;
    if (!failure.detail.empty()) text += L"\n(" + failure.detail + L")";
    text += L"\n\n数据库文件和已有的备份副本都没有改动。";
    DataReports().ReportWarning(text);
    return CopyResult::Failed;
  };
  if (!IsFolder(folder) && !CreateDirectoryW(folder.c_str(), nullptr)) {
    failure = {L"无法创建备份文件夹", folder, SystemText(GetLastError())};
    return fail();
  }
  if (HasBackupCopyOf(FilesIn(folder), today)) return CopyResult::AlreadyTaken;

  std::wstring name = BackupCopyName(today);
  std::wstring temporary = folder + BackupTemporaryName(today);
  RemoveDatabaseFile(temporary);
  if (!CopyDatabase(DatabasePath(), temporary, failure)) {
    RemoveDatabaseFile(temporary);
    return fail();
  }
  if (!MoveFileExW(temporary.c_str(), (folder + name).c_str(), MOVEFILE_WRITE_THROUGH)) {
    failure = {L"无法将备份副本改为正式名称", folder + name, SystemText(GetLastError())};
    RemoveDatabaseFile(temporary);
    return fail();
  }
  // A copy that cannot be removed now stays until the next day's copy.
  for (const std::wstring& old : BackupFilesToRemove(FilesIn(folder), name))
    DeleteFileW((folder + old).c_str());
  return CopyResult::Taken;
}

bool CDatabaseBackup::RestoreCopy(const std::wstring& copy, const std::wstring& damagedName,
                                  Failure& failure) const {
  std::wstring database = DatabasePath();
  std::wstring restoring = database + L".restoring";
  RemoveDatabaseFile(restoring);
  // The copy is made and checked in full before database.db is moved.
  if (!CopyDatabase(copy, restoring, failure)) {
    RemoveDatabaseFile(restoring);
    return false;
  }
  std::vector<std::pair<std::wstring, std::wstring>> moved;
  auto undo = [&] {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      MoveFileExW(it->second.c_str(), it->first.c_str(), 0);
    RemoveDatabaseFile(restoring);
    return false;
  };
  for (const wchar_t* suffix : kCompanionSuffixes) {
    std::wstring from = database + suffix, to = m_folder + damagedName + suffix;
    if (!Exists(from)) continue;
    // Never over an existing file: a damaged file is never lost.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
      failure = {L"无法将损坏的数据库文件另存", to, SystemText(GetLastError())};
      return undo();
    }
    moved.emplace_back(from, to);
  }
  if (!MoveFileExW(restoring.c_str(), database.c_str(), MOVEFILE_WRITE_THROUGH)) {
    failure = {L"无法将备份副本放回原处", database, SystemText(GetLastError())};
    return undo();
  }
  return true;
}

CDatabaseBackup::RecoveryResult CDatabaseBackup::RecoverIfDamaged(const CalendarDate& today,
                                                                  const TimeOfDay& now) {
  std::wstring database = DatabasePath();
  if (!Exists(database)) return RecoveryResult::Sound;
  std::wstring folder = BackupFolder();
  std::vector<std::wstring> copies = BackupCopiesNewestFirst(FilesIn(folder));
  // Without a copy there is nothing to offer, and the check is not worth its time.
  if (copies.empty()) return RecoveryResult::NoGoodCopy;
  if (CheckDatabaseFile(database) != DatabaseHealth::Damaged) return RecoveryResult::Sound;
  std::wstring good;
  for (const std::wstring& copy : copies) {
    if (CheckDatabaseFile(folder + copy) == DatabaseHealth::Sound) {
      good = copy;
      break;
    }
  }
  if (good.empty()) return RecoveryResult::NoGoodCopy;

  std::wstring damagedName = DamagedDatabaseName(today, now);
  std::wstring question = L"数据库文件已损坏，无法正常使用：\n" + database + L"\n\n可以用 " +
                          DateText(*BackupCopyDate(good)) + L" 的备份副本恢复：\n" + folder + good +
                          L"\n\n是否恢复？\n单击“是”恢复，损坏的文件另存为：\n" + damagedName +
                          L"\n单击“否”不恢复，照常启动。";
  if (!DataReports().AskYesNo(question)) return RecoveryResult::Declined;
  Failure failure;
  if (!RestoreCopy(folder + good, damagedName, failure)) {
    std::wstring text = L"数据恢复失败：" + failure.what + L"\n" + failure.where;
    if (!failure.detail.empty()) text += L"\n(" + failure.detail + L")";
    text += L"\n\n数据库文件 database.db 没有改动。";
    DataReports().ReportWarning(text);
    return RecoveryResult::Failed;
  }
  return RecoveryResult::Restored;
}
