#pragma once
// A program folder with a database that holds a user, a car and a number of
// fuel records, and the readers the backup tests look through.
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/CarDatabase.h"

class SeededFolder {
 public:
  SeededFolder();
  const std::wstring& Path() const { return m_folder.Path(); }
  std::wstring Database() const { return Path() + kDatabaseFileName; }
  std::wstring Backup() const { return Path() + L"Backup\\"; }

  void AddFuel(int records);
  void AddRepairs(int records);
  // Overwrites one page in the middle of database.db, as a failing disk
  // does; fails the test unless SQLite then finds the file damaged.
  void Damage();

 private:
  TempFolder m_folder{L"motavo-backup"};
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
  CCarDatabase m_database{m_folder.Path()};
  int m_car = -1;
};

// The fuel records of a database file, or -1 when it cannot be read.
int FuelRows(const std::wstring& path);
// The plain files of a folder, sorted; none when it does not exist.
std::vector<std::wstring> FilesIn(const std::wstring& folder);

// Makes a folder unwritable for as long as the object lives. Wine ignores
// the read-only attribute of folders, as Windows does, and the tests run as
// root, whom file modes do not stop; the Linux immutable flag stops everyone.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::wstring& folder);
  ~UnwritableFolder();
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  // Why the folder could not be made unwritable; empty when it was.
  const std::string& Problem() const { return m_problem; }

 private:
  std::string m_unixPath;
  std::string m_problem;
};

constexpr const wchar_t* kDemoUser = L"demo";
constexpr const wchar_t* kDemoPassword = L"motavo";
