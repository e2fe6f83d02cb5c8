// Times what the backup adds to a run on one car with 20,000 fuel records and
// 5,000 of every other kind: the day's copy when the main window closes, the
// close when the day's copy exists, and the check of database.db at start.
//   BackupBench.exe [fuel records] [records per kind] [repeats]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchTiming.h"
#include "SeedProgram.h"
#include "data/DatabaseBackup.h"
#include "win/MessageBox.h"
#include "win/Text.h"

namespace {

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-40s median %7.1f ms   min %7.1f   max %7.1f   (%zu runs)\r\n", what,
              times[times.size() / 2], times.front(), times.back(), times.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int fuel = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 20000;
  int perKind = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 5000;
  int repeats = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 15;
  SetMessageAnswerer([](const MessageRecord& message) {
    std::printf("message: %s\r\n", ToUtf8(message.text).c_str());
    return IDNO;
  });
  SeededProgram program;
  program.AddLargeCar(fuel, perKind);
  CDatabaseBackup backup(program.Path());
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(backup.DatabasePath().c_str(), GetFileExInfoStandard, &data);
  std::printf("database.db: %d fuel records, %d of every other kind, %lu KB\r\n", fuel, perKind,
              data.nFileSizeLow / 1024);

  // Every repeat is a new day, so every close takes a full copy; from the
  // eleventh on, it also removes the oldest.
  std::vector<double> copies, again, check;
  for (int i = 0; i < repeats; ++i) {
    CalendarDate day{2026, 1, 1 + i};
    double start = Now();
    if (backup.TakeDailyCopy(day) != CDatabaseBackup::CopyResult::Taken) return 1;
    copies.push_back(Now() - start);
    start = Now();
    backup.TakeDailyCopy(day);
    again.push_back(Now() - start);
    start = Now();
    if (backup.RecoverIfDamaged(day, {}) != CDatabaseBackup::RecoveryResult::Sound) return 1;
    check.push_back(Now() - start);
  }
  Report("closing: the day's copy", copies);
  Report("closing: the day's copy already there", again);
  Report("start: check of database.db", check);
  return 0;
}
