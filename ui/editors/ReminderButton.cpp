/*
 * Runs a reminder dialog modally and drops its result, since the dialog stores the reminder
 * itself.
 */
#include "ui/editors/ReminderButton.h"

#include "ui/editors/ReminderDlg.h"

void OpenReminderEditor(HWND owner, CCarDatabase& database, int carId) {
  CReminderDlg reminder(owner, database);
  reminder.SetEditMode(EditMode::Add);
  reminder.SetCarID(carId);
  reminder.DoModal();
}
