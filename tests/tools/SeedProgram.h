#pragma once
// A program folder for running the main window outside the test programs:
// a copy of the delivered folder in a temporary folder, seeded with a user
// "demo" and, if asked, a car with records. While it lives, the data layer's
// reports show as Motavo's message boxes.
#include <string>

#include "app/MessageBoxReporter.h"

struct sqlite3;

class SeededProgram {
 public:
  SeededProgram();
  ~SeededProgram();
  const std::wstring& Path() const { return m_path; }
  int UserID() const { return m_user; }
  int CarID() const { return m_car; }

  // One car with the records of the summary's examples (this month's
  // maintenance 12.30 and 5.00, fuel, a fee, a reminder, a service centre).
  void AddExampleCar();
  // One car with many records of every kind, for timing.
  void AddLargeCar(int fuelRecords, int recordsPerKind);

 private:
  void Run(const std::string& sql);
  MessageBoxReporter m_reporter;
  DataReporter* m_previousReporter = nullptr;
  std::wstring m_path;
  sqlite3* m_db = nullptr;
  int m_user = -1;
  int m_car = -1;
};
