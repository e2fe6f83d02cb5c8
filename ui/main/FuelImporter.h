#pragma once
// Brings fill-ups kept elsewhere into one car's fuel log from a
// comma-separated file in UTF-8 or GBK. Nothing is written before the user
// has seen what would be added, what is skipped as a duplicate and which
// lines are refused; a file with a refused line is not imported at all, and
// the rows of a good file go in with one transaction.
#include <windows.h>

#include <string>

#include "data/CarDatabase.h"
#include "data/FuelImport.h"

class CFuelImporter {
 public:
  CFuelImporter(CCarDatabase& database, int carId);

  // What the file would add to the car; fileError says why a file cannot be read.
  FuelImportPlan Plan(const std::wstring& path);
  // All the plan's rows in one transaction; false when nothing was stored.
  bool Store(const FuelImportPlan& plan);

 private:
  CCarDatabase& m_database;
  int m_carId;
};

// The text the user sees before anything is written.
std::wstring ImportPreviewText(const FuelImportPlan& plan);

// The menu command: asks for a file, shows what it holds, asks before it
// stores. True when fill-ups were added. Tests replace the file picker.
using ImportFilePicker = std::wstring (*)(HWND owner);
bool RunFuelImport(HWND owner, CCarDatabase& database, int carId,
                   ImportFilePicker pickFile = nullptr);
