#pragma once
// "Today" for every window that needs it; tests fix the date.
#include <optional>

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

CalendarDate Today();

// Fixes the date Today() returns; nullopt goes back to the system clock.
void SetFixedToday(std::optional<CalendarDate> date);
