/*
 * Gives the local calendar date unless a fixed one has been set.
 */
#include "win/Clock.h"

#include <windows.h>

namespace {
// A static inside a function is built on first use, so it is ready however early a caller asks.
std::optional<CalendarDate>& FixedToday() {
  static std::optional<CalendarDate> fixed;
  return fixed;
}
}  // namespace

CalendarDate Today() {
  if (FixedToday()) return *FixedToday();
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

void SetFixedToday(std::optional<CalendarDate> date) { FixedToday() = date; }
