#pragma once
// What the data layer reports, shown to the user as message boxes with the
// program's caption: SQLite's errors with the error icon, warnings and
// questions with the warning icon.
#include "data/DataReporter.h"

class MessageBoxReporter : public DataReporter {
 public:
  void ReportDatabaseError(const std::wstring& message) override;
  void ReportWarning(const std::wstring& text) override;
  bool AskYesNo(const std::wstring& question) override;
};
