#pragma once
// How the data layer reaches the user. It shows no window of its own: the
// program hands it a reporter (app/ gives the one that shows message boxes),
// and everything data/ has to tell or ask goes through it.
#include <string>

class DataReporter {
 public:
  virtual ~DataReporter() = default;
  // A statement failed or the file could not be closed: SQLite's own text.
  virtual void ReportDatabaseError(const std::wstring& message) = 0;
  // Something went wrong that the user must know of; nothing is asked.
  virtual void ReportWarning(const std::wstring& text) = 0;
  // A question the user answers yes or no; true for yes.
  virtual bool AskYesNo(const std::wstring& question) = 0;
};

// The reporter data/ uses from now on (not owned); returns the one it
// replaces. Without one nothing is told and every question is answered no,
// which leaves the files as they are.
DataReporter* SetDataReporter(DataReporter* reporter);
// What data/ reports through: the one set, or the silent one.
DataReporter& DataReports();
