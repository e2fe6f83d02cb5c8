/*
 * Checks the plain functions that turn typed text, category codes and fuel figures into the values
 * and verdicts the editors use. Each test walks a table of cases with expectations that do not
 * stop the run, and adds the row's text or name to a failure, so every bad row is reported at
 * once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/editors/RecordRules.h"
#include "win/Text.h"

// Text that does not begin with a number counts as 0. The rows show where reading stops: "2e" has
// no exponent digits and stays 2, "0x10" ends at the x, and 1e999 overflows a double and gives 0,
// not infinity.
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

// RecomputeFuel works in place and returns the figure it derived: 20 / 5 = 4 litres, 40 * 5.5 =
// 220 money, 220 / 40 = 5.5 a litre.
TEST(RecordRulesTest, FuelFiguresFollowTheEditedOneAndStayFinite) {
  struct Case {
    const char* name;
    FuelFigures before;
    FuelField changed;
    FuelFigures after;
  } cases[] = {
      {"amount from money and price", {20, 0, 5}, FuelField::Amount, {20, 4, 5}},
      {"money from amount while no money", {0, 40, 5.5}, FuelField::Money, {220, 40, 5.5}},
      {"price from money and amount", {220, 40, 0}, FuelField::Price, {220, 40, 5.5}},
      {"nothing to derive", {0, 0, 5}, FuelField::None, {0, 0, 5}},
      // A price of 1e-320 typed would make the amount infinite: it stays as it was.
      {"an infinite amount is not shown", {1e8, 3, 4.9e-324}, FuelField::None, {1e8, 3, 4.9e-324}},
      {"an infinite price is not shown", {1e8, 4.9e-324, 0}, FuelField::None, {1e8, 4.9e-324, 0}},
  };
  for (Case& c : cases) {
    FuelFigures figures = c.before;
    EXPECT_EQ(RecomputeFuel(figures), c.changed) << c.name;
    EXPECT_EQ(figures.money, c.after.money) << c.name;
    EXPECT_EQ(figures.amount, c.after.amount) << c.name;
    EXPECT_EQ(figures.price, c.after.price) << c.name;
  }
}

// 4294967296 is 2 to the 32nd, which would wrap to 0 in a 32-bit integer, so it must be refused
// and not pass as a zero reading.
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
    // Starting from -1 exposes a parser that reports success without writing the reading.
    int reading = -1;
    EXPECT_EQ(ParseReading(c.text, reading), c.fits) << ToUtf8(c.text);
    if (c.fits) {
      EXPECT_EQ(reading, c.reading) << ToUtf8(c.text);
    }
  }
}

// A code without a word of its own stands as its own prefix.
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

// The verdict names one figure only; where all three are unfit, money comes first. NAN is false in
// every ordered comparison, so a test for "below 0 or above the bound" alone would let it through.
TEST(RecordRulesTest, FuelFiguresAFormMayStore) {
  struct Case {
    const char* name;
    FuelFigures figures;
    FuelField unfit;
  } cases[] = {
      {"an ordinary fill-up", {220, 40, 5.5}, FuelField::None},
      {"no litres and no price", {100, 0, 0}, FuelField::None},
      {"the bound itself", {1e9, 1e9, 1e9}, FuelField::None},
      {"money past the bound (1e39 reached the chart as nan)", {1e39, 1, 5}, FuelField::Money},
      {"negative litres", {100, -1, 5}, FuelField::Amount},
      {"absurd litres", {100, 1e9 + 1, 5}, FuelField::Amount},
      {"a negative price", {100, 1, -0.01}, FuelField::Price},
      {"an absurd price", {100, 1, 1e302}, FuelField::Price},
      {"the figures that lost the where clause", {1e308, -1e308, -1e302}, FuelField::Money},
      {"not a number", {100, NAN, 5}, FuelField::Amount},
  };
  for (const Case& c : cases) EXPECT_EQ(UnfitFuelFigure(c.figures), c.unfit) << c.name;
}
