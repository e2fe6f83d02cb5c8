#pragma once
// "Today" for every window that needs it; tests fix the date.
#include <optional>

#include "win/Date.h"

CalendarDate Today();

// Fixes the date Today() returns; nullopt goes back to the system clock.
void SetFixedToday(std::optional<CalendarDate> date);
