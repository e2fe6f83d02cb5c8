#include <gtest/gtest.h>

#include "ui/editors/RecordRules.h"
#include "win/Text.h"

TEST(RecordRulesTest, FiguresAreReadFromTheirLeadingNumber) {
  struct Case {
    const wchar_t* text;
    double value;
  } cases[] = {
      {L"", 0},          {L"abc", 0},       {L"12.5元", 12.5}, {L" 7", 7},
      {L"-3.25", -3.25}, {L".5", 0.5},      {L"5.", 5},       {L"1e2x", 100},
      {L"2e", 2},        {L"0x10", 0},      {L"inf", 0},      {L"1e999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << ToUtf8(c.text);
}

TEST(RecordRulesTest, OdometerReadingsFitSixWheelsOrAreRefused) {
  struct Case {
    const wchar_t* text;
    bool fits;
    int reading;
  } cases[] = {
      {L"", true, 0},          {L"45210", true, 45210},   {L"999999", true, 999999},
      {L"0012", true, 12},     {L"1000000", false, 0},    {L"99999999999", false, 0},
      {L"4294967296", false, 0}, {L"-5", false, 0},       {L"abc", true, 0},
  };
  for (const Case& c : cases) {
    int reading = -1;
    EXPECT_EQ(ParseReading(c.text, reading), c.fits) << ToUtf8(c.text);
    if (c.fits) {
      EXPECT_EQ(reading, c.reading) << ToUtf8(c.text);
    }
  }
}

TEST(RecordRulesTest, CategoryRowsAreOfferedUnderTheirKindsWord) {
  struct Case {
    const wchar_t* code;
    const wchar_t* entry;
  } cases[] = {
      {L"maintenance", L"保养-换机油"}, {L"repair", L"维修-换机油"},
      {L"Fee", L"缴费-换机油"},         {L"payment", L"费用-换机油"},
      {L"X", L"X-换机油"},              {L"fee", L"fee-换机油"},  // codes are case-sensitive
      {L"oldmaintenance", L"保养-换机油"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CategoryEntryText(c.code, L"换机油"), c.entry) << ToUtf8(c.code);
}

TEST(RecordRulesTest, StoredDatesReadBack) {
  CalendarDate date;
  ASSERT_TRUE(ParseDateText(L"2006-05-02", date));
  EXPECT_EQ(DateText(date), L"2006-05-02");
  for (const wchar_t* bad : {L"", L"2006-13-01", L"yesterday"})
    EXPECT_FALSE(ParseDateText(bad, date)) << ToUtf8(bad);
}
