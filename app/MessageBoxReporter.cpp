#include "app/MessageBoxReporter.h"

#include "win/MessageBox.h"

// None of them has an owner window: the database is reached from every
// window, and the backup runs before and after them all.
void MessageBoxReporter::ReportDatabaseError(const std::wstring& message) {
  ShowMessage(nullptr, message, MB_OK | MB_ICONERROR);
}

void MessageBoxReporter::ReportWarning(const std::wstring& text) {
  ShowMessage(nullptr, text, MB_OK | MB_ICONWARNING);
}

bool MessageBoxReporter::AskYesNo(const std::wstring& question) {
  return ShowMessage(nullptr, question, MB_YESNO | MB_ICONWARNING) == IDYES;
}
