/*
 * Checks that ParseDate and DateText agree on one stored form, year-month-day with leading zeros.
 * The same texts go through both tail modes: DateTail::Refused wants nothing after the day,
 * DateTail::Allowed ignores what follows. Whatever is accepted is written out again by DateText
 * and compared, and DateText is also tried alone with numbers that are no date.
 */
#include <gtest/gtest.h>

#include "win/Date.h"
#include "win/Text.h"

TEST(Date, StoredDatesReadBack) {
  std::optional<CalendarDate> date = ParseDate(L"2006-05-02", DateTail::Allowed);
  ASSERT_TRUE(date);
  EXPECT_EQ(DateText(*date), L"2006-05-02");
  for (const wchar_t* bad : {L"", L"2006-13-01", L"yesterday"}) {
    EXPECT_FALSE(ParseDate(bad, DateTail::Allowed)) << ToUtf8(bad);
    EXPECT_FALSE(ParseDate(bad, DateTail::Refused)) << ToUtf8(bad);
  }
}

TEST(Date, OneReaderForEveryStoredDay) {
  // "%d" wrapped 4294969302 round to 2006.
  struct Case {
    // The huge numbers are good fields moved by 2^32: 4294969302 is 2^32 + 2006, 4294967303 is
    // 2^32 + 7, 4294967311 is 2^32 + 15 and -4294965290 is 2006 - 2^32. Cut to 32 bits they would
    // all pass.
    const wchar_t* text;
    bool withTail;   // read where a time may follow (the record editors)
    bool alone;      // read where nothing may follow (the profile sheet)
  } cases[] = {
      {L"2006-07-15", true, true},
      {L" 2006-07-15", true, true},
      {L"2006- 7- 15", true, true},
      {L"+2006-07-15", true, true},
      {L"2006-7-15", true, true},
      {L"02006-07-15", true, true},
      {L"2006-07-15 08:00", true, false},
      {L"2006-07-15x", true, false},
      {L"2006-07-15 ", true, false},
      {L"2006-07-15-", true, false},
      {L"4294969302-07-15", false, false},
      {L"2006-4294967303-15", false, false},
      {L"2006-07-4294967311", false, false},
      {L"-4294965290-07-15", false, false},
      {L"99999999999999999999-07-15", false, false},
      {L"2006-07", false, false},
      {L"2006--07-15", false, false},
      {L"2006/07/15", false, false},
      {L"1600-07-15", false, false},
      {L"10000-07-15", false, false},
      {L"2006-00-15", false, false},
      {L"2006-07-32", false, false},
      {L"2006-07-00", false, false},
      {L"-2006-07-15", false, false},
  };
  // Blanks count differently by place: before a number they are skipped in both modes, but one
  // after the day is already a tail and fails DateTail::Refused.
  for (const Case& c : cases) {
    std::optional<CalendarDate> withTail = ParseDate(c.text, DateTail::Allowed);
    std::optional<CalendarDate> alone = ParseDate(c.text, DateTail::Refused);
    EXPECT_EQ(withTail.has_value(), c.withTail) << ToUtf8(c.text);
    EXPECT_EQ(alone.has_value(), c.alone) << ToUtf8(c.text);
    // Each accepted spelling must mean the same day, so one expected text serves all rows.
    if (withTail) {
      EXPECT_EQ(DateText(*withTail), L"2006-07-15") << ToUtf8(c.text);
    }
    if (alone) {
      EXPECT_EQ(DateText(*alone), L"2006-07-15") << ToUtf8(c.text);
    }
  }
}

TEST(Date, TheRangeEndsAreDays) {
  struct Case {
    // Both ends belong to the range; the years just outside, 1600 and 10000, are refused in the
    // table above.
    const wchar_t* text;
    CalendarDate date;
  } cases[] = {
      {L"1601-01-01", {1601, 1, 1}},
      {L"9999-12-31", {9999, 12, 31}},
  };
  for (const Case& c : cases) {
    std::optional<CalendarDate> date = ParseDate(c.text, DateTail::Refused);
    ASSERT_TRUE(date) << ToUtf8(c.text);
    EXPECT_EQ(DateText(*date), c.text);
  }
}

TEST(Date, TheStoredTextHasFourYearDigitsAndTwoForMonthAndDay) {
  struct Case {
    // DateText does not check its numbers. The smallest int is written as -2147483647 - 1 because
    // 2147483648 itself does not fit an int.
    CalendarDate date;
    const wchar_t* text;
  } cases[] = {
      {{2006, 5, 2}, L"2006-05-02"},
      {{2006, 12, 31}, L"2006-12-31"},
      {{999, 1, 1}, L"0999-01-01"},
      // Numbers no picker gives still come out whole, never cut.
      {{-2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
       L"-2147483648--2147483648--2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateText(c.date), c.text) << ToUtf8(c.text);
}
