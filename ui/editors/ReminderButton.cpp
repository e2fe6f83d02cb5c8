#include "ui/editors/ReminderButton.h"

void OpenReminderEditor(HWND owner, CCarDatabase& database, int carId) {
  (void)owner;
  (void)database;
  (void)carId;
}
