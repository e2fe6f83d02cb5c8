#pragma once
// The reminder buttons of the record editors and the part picker: each opens
// the reminder editor in add mode for its car, with nothing else preset.
#include <windows.h>

#include "data/CarDatabase.h"

void OpenReminderEditor(HWND owner, CCarDatabase& database, int carId);
