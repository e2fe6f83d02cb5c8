#pragma once
// The reminder buttons of the maintenance editor and the part picker: both
// open the reminder editor in add mode for their car, with nothing else preset.
#include <windows.h>

#include "data/CarDatabase.h"

void OpenReminderEditor(HWND owner, CCarDatabase& database, int carId);
