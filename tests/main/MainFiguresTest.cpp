/*
 * Checks the functions that turn stored values into the texts and digits of the main window, and
 * the comparison that orders its list rows. No window or database is needed: the inputs are
 * literals and the results are compared directly. Most tests walk a table of cases and attach the
 * case's name or input to a failure, so one wrong row can be found without a debugger.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cwchar>

#include "ui/main/MainFigures.h"
#include "ui/controls/RecordOrder.h"

TEST(CompareRowsTest, OrderOfListTexts) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int ascending;  // sign of the ascending result
  };
  // For numbers only the part before the point counts, so 10.20 and 10.90 tie. Plain text goes by
  // length first, which puts "zz" before "aaa".
  const Case cases[] = {
      {"shorter integer part first", "9.50", "10.00", -1},
      {"decimals compare by integer part only", "10.20", "10.90", 0},
      {"whole numbers by value", "200", "35", 1},
      {"dates by day", "2006-01-20", "2006-03-05", -1},
      {"equal dates", "2006-03-05", "2006-03-05", 0},
      {"texts by length first", "zz", "aaa", -1},
      {"equally long texts byte by byte", "abc", "abd", -1},
      {"empty before anything", "", "0", -1},
  };
  for (const Case& c : cases) {
    // Only the sign of the result is compared, not its size. Descending order must be the exact
    // mirror, so ties stay 0.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(CompareRows(c.a, c.b, true)), c.ascending) << c.name;
    EXPECT_EQ(sign(CompareRows(c.a, c.b, false)), -c.ascending) << c.name << " (descending)";
  }
}

TEST(MainFiguresTest, OdometerWheelsShowTheLastSixDigits) {
  struct Case {
    const wchar_t* text;
    std::array<int, 6> digits;
  };
  // Digits are aligned to the right: a seventh digit drops off at the left and short readings are
  // padded with zeros. A character that is no digit shows 0 but keeps its place, as in 12a4.
  const Case cases[] = {
      {L"1234567", {2, 3, 4, 5, 6, 7}},
      {L"50000", {0, 5, 0, 0, 0, 0}},
      {L"0", {0, 0, 0, 0, 0, 0}},
      {L"", {0, 0, 0, 0, 0, 0}},
      {L"12a4", {0, 0, 1, 2, 0, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(OdometerDigits(c.text), c.digits) << c.text;
}

TEST(MainFiguresTest, VehicleNameHasNoSpacesOrLineBreaks) {
  EXPECT_EQ(VehicleName(L"上海 大众", L"Polo\r\n 1.4"), L"上海大众Polo1.4");
}

TEST(MainFiguresTest, MonthFiguresKeepSqliteTextAndAddTheTotal) {
  MonthSums sums;
  sums.maintenance = "17.3";
  sums.fuel = "250.0";
  // Single figures keep the text they came with, "17.3", while the total is computed and gets two
  // decimals: 17.3 + 250.0 = 267.30.
  MonthFigures figures = MonthFiguresFrom(sums);
  EXPECT_EQ(figures.maintenance, L"17.3");
  EXPECT_EQ(figures.fuel, L"250.0");
  EXPECT_EQ(figures.repair, L"0.00") << "no records: 0.00";
  EXPECT_EQ(figures.fees, L"0.00");
  EXPECT_EQ(figures.total, L"267.30");
  EXPECT_EQ(MonthFiguresFrom(MonthSums()).total, L"0.00");
}

TEST(MainFiguresTest, MoneyShowsTwoDecimalsWhateverTheSize) {
  struct Case {
    const char* name;
    double value;
    std::wstring text;
  } const cases[] = {
      {"ordinary", 17.3, L"17.30"},
      {"negative", -0.5, L"-0.50"},
      {"a sum of 1e61: 64 characters",
       1e61, L"9999999999999999493871352970740188669636450110134100730839040.00"},
      {"a sum of 1e62", 1e62, L"100000000000000003502199685943161173046080317798311825604870144.00"},
      {"the largest double: 312 characters", DBL_MAX, L""},
  };
  for (const Case& c : cases) {
    std::wstring text = FormatMoney(c.value);
    // An empty text marks the DBL_MAX case, whose 309 digits are checked by parsing them back
    // instead of by a literal.
    if (!c.text.empty()) {
      EXPECT_EQ(text, c.text) << c.name;
    }
    // Guards the index below: size() - 3 is unsigned and would wrap round for a shorter text.
    ASSERT_GT(text.size(), 3u) << c.name;
    EXPECT_EQ(text[text.size() - 3], L'.') << c.name << ": the text is cut";
    if (c.value == DBL_MAX) {
      EXPECT_EQ(std::wcstod(text.c_str(), nullptr), DBL_MAX) << c.name;
    }
  }
}

TEST(MainFiguresTest, Averages) {
  struct Case {
    const char* name;
    double total;
    std::vector<LogSpan> logs;
    Averages expected;
  };
  // A span runs newest date, oldest date, highest and lowest reading. Months are calendar months
  // apart, days ignored, and each counts as 30 days: January to March is 2, so 200 / 60 = 3.33 a
  // day. Over several logs the outermost values count: January to April and 10000 to 11000 km.
  const Case cases[] = {
      {"20 January to 5 March is two months", 200,
       {{"2006-03-05", "2006-01-20", 10400, 10000}},
       {L"3.33", L"100.00", L"0.50"}},
      {"no records", 200, {}, {L"0.00", L"0.00", L"0.00"}},
      {"one month of records is less than one", 90,
       {{"2006-05-30", "2006-05-01", 10000, 10000}},
       {L"0.00", L"0.00", L"0.00"}},
      {"span over both logs", 300,
       {{"2006-02-01", "2006-01-01", 11000, 10500}, {"2006-04-10", "2006-01-15", 10800, 10000}},
       {L"3.33", L"100.00", L"0.30"}},
      {"across a year end", 120,
       {{"2007-01-02", "2006-11-30", 2000, 1000}},
       {L"2.00", L"60.00", L"0.12"}},
      {"readings at the int limits do not overflow", 4294967295.0,
       {{"2006-02-01", "2006-01-01", INT_MAX, INT_MIN}},
       {L"143165576.50", L"4294967295.00", L"1.00"}},
  };
  for (const Case& c : cases) {
    Averages got = AveragesFrom(c.total, c.logs);
    EXPECT_EQ(got.perDay, c.expected.perDay) << c.name;
    EXPECT_EQ(got.perMonth, c.expected.perMonth) << c.name;
    EXPECT_EQ(got.perKilometre, c.expected.perKilometre) << c.name;
  }
}
