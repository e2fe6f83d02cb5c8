#pragma once
// Writes one car's records into a folder: a comma-separated file per kind of
// record (UTF-8 with a byte-order mark, a header row in Chinese), and
// "保养维修记录.html", the car's printable service history. The figures are
// the program's own: stored values as the lists show them, consumption as
// the fuel list shows it.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "data/CarDatabase.h"

constexpr wchar_t kServiceHistoryFileName[] = L"保养维修记录.html";
constexpr wchar_t kFuelExportFileName[] = L"加油记录.csv";

class CRecordExport {
 public:
  CRecordExport(CCarDatabase& database, int carId);

  // False with the reason when a file could not be written; files written
  // before it stay, each one complete.
  bool WriteTo(const std::wstring& folder, std::wstring& error);
  // The file names WriteTo writes, the service history last.
  static std::vector<std::wstring> FileNames();

 private:
  std::string FuelFile();
  // visits and parts: the rows of the first two table files, keyed by visit.
  std::string ServiceHistoryFile(const ResultTable& visits, const ResultTable& parts);

  CCarDatabase& m_database;
  int m_carId;
  std::optional<double> m_averageConsumption;  // of the fuel file, for the service history
};

// The menu command: asks for a folder, writes the records into it and opens
// the service history in the default browser; a failure is shown. The
// folder picker and the opening of the page can be replaced by tests.
struct ExportSteps {
  std::wstring (*pickFolder)(HWND owner) = nullptr;    // "" when cancelled
  void (*open)(HWND owner, const std::wstring& path) = nullptr;
};
void RunRecordExport(HWND owner, CCarDatabase& database, int carId, const ExportSteps& steps = {});
