#pragma once
// What the benchmark tools share: a clock in milliseconds, the median of a
// series, and the bare cost of statements read with SQLite's get-table on a
// connection of their own, the yardstick the windows' times are set against.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sqlite3.h"
#include "win/Text.h"

inline double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Open, get-table and free each statement, close; the median of `repeats`.
inline double Bare(const std::wstring& folder, const std::vector<std::wstring>& statements,
                   int repeats) {
  std::string path = ToUtf8(folder + L"database.db");
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    double start = Now();
    for (const std::wstring& statement : statements) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      char** cells = nullptr;
      int rows = 0, columns = 0;
      sqlite3_get_table(db, ToGbk(statement).c_str(), &cells, &rows, &columns, nullptr);
      sqlite3_free_table(cells);
      sqlite3_close(db);
    }
    times.push_back(Now() - start);
  }
  return Median(times);
}
