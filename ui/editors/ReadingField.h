#pragma once
// Odometer boxes take digits only, yet a reading of more digits than an
// integer holds would wrap; such a reading is refused with the range prompt.
#include <windows.h>

class CDataExchange;

// Call in the form's exchange just before the box's own field.
void RefuseUnfitReading(CDataExchange& dx, HWND dialog, int id);
