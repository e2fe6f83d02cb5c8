#include "data/DataReporter.h"

namespace {

class SilentReporter : public DataReporter {
 public:
  void ReportDatabaseError(const std::wstring&) override {}
  void ReportWarning(const std::wstring&) override {}
  bool AskYesNo(const std::wstring&) override { return false; }
};

// The process's one database is reached from the user-interface thread only.
DataReporter* g_reporter = nullptr;

}  // namespace

DataReporter* SetDataReporter(DataReporter* reporter) {
  DataReporter* previous = g_reporter;
  g_reporter = reporter;
  return previous;
}

DataReporter& DataReports() {
  static SilentReporter silent;
  return g_reporter ? *g_reporter : silent;
}
