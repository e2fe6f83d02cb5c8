#include "ui/editors/ReminderButton.h"

#include "ui/editors/ReminderDlg.h"

void OpenReminderEditor(HWND owner, CCarDatabase& database, int carId) {
  CReminderDlg reminder(owner, database);
  reminder.SetEditMode(0);
  reminder.SetCarID(carId);
  reminder.DoModal();
}
