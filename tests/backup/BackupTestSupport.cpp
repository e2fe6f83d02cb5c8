/*
 * Puts a program folder into the state a backup test needs and reads back what the code under test
 * made of it. The seeded folder starts from the shipped database, adds a user and a car through
 * its own connection, and hangs later records on that car. The two readers go to the files
 * directly, through SQLite and the file search. The write lock works through a shell running
 * chattr: the constructor sets the flag, the destructor clears it, and the stored Linux path is
 * kept only while there is a flag to clear.
 */
#include "BackupTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "data/DatabaseBackup.h"
#include "sqlite3.h"
#include "win/Text.h"

SeededFolder::SeededFolder() {
  // The members, m_database among them, are built before this body runs, so the file has to arrive
  // before the first Execute. EXPECT is used because the ASSERT macros return from the function
  // and do not compile in a constructor.
  EXPECT_TRUE(CopyFileW((DistFolder() + kDatabaseFileName).c_str(), Database().c_str(), FALSE));
  // A password in the plain is read as the password it is.
  m_database.Execute(
      L"insert into UserInfo(UserName,PassWord,IsRemember,IsUsual,IsDel) "
      L"values(?,?,1,1,'0');",
      {kDemoUser, kDemoPassword});
  // Read before the next insert, which would replace the value.
  int user = static_cast<int>(m_database.LastInsertID());
  m_database.Execute(
      L"insert into VehicleInfo(Maker,Model,CurrentOdometer,UserID) values "
      L"(?,?,1000," +
          std::to_wstring(user) + L");",
      {L"上海大众", L"Polo 1.4"});
  m_car = static_cast<int>(m_database.LastInsertID());
}

void SeededFolder::AddFuel(int records) {
  std::wstring sql;
  // The odometer starts at 1000 on each call, so AddFuel(300) writes 1000 to 1299 and a later call
  // repeats the low values. Tests should tell the records apart by their number, not by odometer.
  for (int i = 0; i < records; ++i)
    sql += L"insert into FuelLog(CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments) values(" +
           std::to_wstring(m_car) + L",'2026-01-15'," + std::to_wstring(1000 + i) +
           L",'93#',4.80,41.667,200.00,'a comment long enough to fill the pages of the table');";
  ASSERT_TRUE(m_database.Execute(sql));
}

void SeededFolder::AddRepairs(int records) {
  for (int i = 0; i < records; ++i)
    ASSERT_TRUE(m_database.Execute(
        L"insert into MaintenanceLog(CarID,IsRepairType,Description,Date,Odometer,ServiceID,"
        L"Comments,Total) values(" +
            std::to_wstring(m_car) + L",1,?,'2026-01-20',1500,?,'','80.00');",
        {L"更换刹车片", L"城东修理厂"}));
}

void SeededFolder::Damage() {
  std::string bytes = ReadFileBytes(Database());
  // With at least four pages the middle one is never the first, which holds SQLite's file header.
  ASSERT_GE(bytes.size(), 4u * 4096);
  // SQLite stores its page size at offset 16, high byte first: 0x10 0x00 gives 16 * 256 + 0 =
  // 4096.
  std::size_t page =
      (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  // Rounds down to the start of a page. A file of 102400 bytes with pages of 4096 gives 51200 /
  // 4096 = 12, so the page at 49152 is overwritten.
  std::size_t middle = bytes.size() / 2 / page * page;
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(middle),
            bytes.begin() + static_cast<std::ptrdiff_t>(middle + page), '\x5a');
  WriteFileBytes(Database(), bytes);
  ASSERT_EQ(CheckDatabaseFile(Database()), DatabaseHealth::Damaged)
      << "the overwritten page went unnoticed";
}

int FuelRows(const std::wstring& path) {
  sqlite3* db = nullptr;
  int rows = -1;
  // Opened read-only, so a missing file is an error and is not created, and counting can't alter
  // the file under test.
  if (sqlite3_open_v2(ToUtf8(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from FuelLog;", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
  }
  // SQLite usually hands out a handle even when opening fails, so it is closed on both paths;
  // closing or finalizing null does nothing.
  sqlite3_close(db);
  return rows;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Subfolders are left out, so the Backup folder does not show in a listing of the program
    // folder.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Wine's name of a Windows path on the Linux side.
std::string UnixPath(const std::wstring& path) {
  using UnixFileName = char*(CDECL*)(const wchar_t*);
  // Wine alone exports this function. On Windows the lookup gives null and the empty path tells
  // UnwritableFolder that it can't work.
  auto convert = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return {};
  char* name = convert(path.c_str());
  if (!name) return {};
  std::string unix = name;
  HeapFree(GetProcessHeap(), 0, name);
  while (unix.size() > 1 && unix.back() == '/') unix.pop_back();
  return unix;
}

// Sets or clears the immutable flag of a folder and returns chattr's exit code
// as text, or why it could not tell. Wine's handle of a Linux process does not
// wait for it, so the shell leaves the code in a file beside the folder, and the
// folder itself is never written into to find out.
std::string RunChattr(const std::string& flag, const std::string& unixPath) {
  // UnixPath has cut the trailing slash, so the result lands beside the folder: /tmp/a.chattr, not
  // /tmp/a/.chattr.
  const std::string done = unixPath + ".chattr";
  const std::wstring doneFile = L"Z:" + FromUtf8(done);
  // A result left by an earlier call would otherwise be taken for this one's.
  DeleteFileW(doneFile.c_str());
  // The words after the script reach the shell as $0, $1 and $2: the flag, the folder and the
  // result file.
  std::wstring command = L"/bin/sh -c \"/usr/bin/chattr $0 \\\"$1\\\"; echo $? >\\\"$2\\\"\" " +
                         FromUtf8(flag) + L" " + FromUtf8(unixPath) + L" " + FromUtf8(done);
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return "/bin/sh could not be started";
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The code is there once its line is complete.
  for (int wait = 0; wait < 600; ++wait) {
    std::string code = ReadFileBytes(doneFile);
    if (!code.empty() && code.back() == '\n') {
      DeleteFileW(doneFile.c_str());
      code.pop_back();
      return code;
    }
    // 600 rounds of 50 ms make the 30 s named below.
    Sleep(50);
  }
  return "chattr did not finish within 30 s";
}

}  // namespace

// A failure is only recorded, so whoever creates the object has to check Problem() before relying
// on the lock.
UnwritableFolder::UnwritableFolder(const std::wstring& folder)
    : m_unixPath(UnixPath(folder)) {
  if (m_unixPath.empty()) {
    m_problem = "not running under Wine";
    return;
  }
  std::string code = RunChattr("+i", m_unixPath);
  if (code != "0") {
    m_problem = "chattr +i " + m_unixPath + ": " + code;
    // Nothing was locked, so the destructor must have nothing to undo.
    m_unixPath.clear();
  }
}

// The flag also stops the folder from being deleted, so this object has to go before the
// TempFolder that owns the folder; declaring it later does that.
UnwritableFolder::~UnwritableFolder() {
  if (!m_unixPath.empty()) RunChattr("-i", m_unixPath);
}
