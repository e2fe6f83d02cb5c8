#pragma once
// A calendar day and its stored text "2006-05-02": one type, one writer and
// one reader for every window. No windows.h: the rules read and test alone.
#include <optional>
#include <string>

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A day as stored: "%04d-%02d-%02d".
std::wstring DateText(const CalendarDate& date);

// Whether text may follow the day: the record editors read a stored cell
// that may carry a time after the date; the profile sheet takes a field
// that holds the date alone.
enum class DateTail { Allowed, Refused };

// A stored day back: "year-month-day" as "%d-%d-%d" reads the three numbers
// (blanks and a sign before each), year 1601..9999, month 1..12, day 1..31.
// A number past the int range is no date (it does not wrap round into a
// plausible year). Nothing when the text is no such day.
std::optional<CalendarDate> ParseDate(const std::wstring& text, DateTail tail);
