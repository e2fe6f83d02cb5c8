/*
 * Feeds small sets of fill-ups to the consumption rule and compares the figure shown for each one,
 * in litres per 100 km, with "-" where there is none. Each set also goes through the list's own
 * calculation, which has to agree with the rule. Further tests cover the text of the figures, the
 * averages over closed tanks and the time taken by a long history.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cwchar>

#include "data/FuelConsumption.h"

namespace {
// An odometer of 0 stands for a fill-up without a reading. Fill-ups are full unless the last
// argument says otherwise.
FillUp Fill(const char* date, int odometer, double litres, bool full = true) {
  return FillUp{date, odometer, litres, full};
}
}  // namespace

TEST(FuelConsumptionTest, FiguresBelongToTheFillUpThatClosesTheTank) {
  struct Case {
    const char* name;
    std::vector<FillUp> fillUps;
    std::vector<std::wstring> figures;  // per fill-up, in the given order
  };
  // A figure is the litres since the last full fill-up divided by the distance. With partial fills
  // that is 10 + 15 + 15 = 40 litres over 500 km, so 8.00, shown at the fill-up that closes the
  // tank. The opening fill-up's own litres do not count, as they were burnt after it or not at
  // all. The absurd case would be 40 litres over 10 km, or 400 per 100 km.
  const Case cases[] = {
      {"a single fill-up has no figure", {Fill("2026-01-01", 1000, 40)}, {L"-"}},
      {"full to full",
       {Fill("2026-01-01", 1000, 40), Fill("2026-01-10", 1500, 40)},
       {L"-", L"8.00"}},
      {"partial fills add their litres to the next full one",
       {Fill("2026-01-01", 1000, 40), Fill("2026-01-05", 1200, 10, false),
        Fill("2026-01-08", 1400, 15, false), Fill("2026-01-10", 1500, 15)},
       {L"-", L"-", L"-", L"8.00"}},
      {"partial fills before the first full one count for nothing",
       {Fill("2026-01-01", 900, 20, false), Fill("2026-01-02", 1000, 40),
        Fill("2026-01-10", 1500, 40)},
       {L"-", L"-", L"8.00"}},
      {"rows come newest first, as the list shows them",
       {Fill("2026-01-20", 2000, 35), Fill("2026-01-10", 1500, 40), Fill("2026-01-01", 1000, 40)},
       {L"7.00", L"8.00", L"-"}},
      {"same day: the lower reading comes first",
       {Fill("2026-01-01", 1500, 40), Fill("2026-01-01", 1000, 40)},
       {L"8.00", L"-"}},
      {"a fill-up without a reading spoils its tank and the next has no start",
       {Fill("2026-01-01", 1000, 40), Fill("2026-01-05", 0, 10, false),
        Fill("2026-01-10", 1500, 30), Fill("2026-01-20", 2000, 40)},
       {L"-", L"-", L"-", L"8.00"}},
      {"a full fill-up without a reading opens no tank",
       {Fill("2026-01-01", 1000, 40), Fill("2026-01-10", 0, 40), Fill("2026-01-20", 2000, 40)},
       {L"-", L"-", L"-"}},
      {"a reading typed too low: neither tank around it gets a figure",
       {Fill("2026-01-01", 10000, 40), Fill("2026-01-10", 1050, 40),
        Fill("2026-01-20", 11000, 40), Fill("2026-01-30", 11500, 40)},
       {L"-", L"-", L"-", L"8.00"}},
      {"a distance of 0 gives no figure",
       {Fill("2026-01-01", 1000, 40), Fill("2026-01-10", 1000, 40)},
       {L"-", L"-"}},
      {"an absurdly high figure is left out",
       {Fill("2026-01-01", 1000, 40), Fill("2026-01-10", 1010, 40)},
       {L"-", L"-"}},
      {"no litres at all: no figure",
       {Fill("2026-01-01", 1000, 0), Fill("2026-01-10", 1500, 0)},
       {L"-", L"-"}},
      {"readings near the int limit do not overflow",
       {Fill("2026-01-01", 1, 40), Fill("2026-01-10", 2147483647, 40)},
       {L"-", L"-"}},
  };
  for (const Case& c : cases) {
    Consumption result = ComputeConsumption(c.fillUps);
    ASSERT_EQ(result.perFillUp.size(), c.fillUps.size()) << c.name;
    std::vector<std::wstring> shown;
    for (const auto& figure : result.perFillUp) shown.push_back(ConsumptionText(figure));
    EXPECT_EQ(shown, c.figures) << c.name;
    // The pointers from c_str() stay valid here because c.fillUps is const and outlives the list
    // built from it.
    std::vector<FillUpView> listed;
    for (const FillUp& fill : c.fillUps)
      listed.push_back({fill.date.c_str(), fill.odometer, fill.litres, fill.isFull});
    // Compares the figures themselves, not their two-decimal text, so a difference too small to
    // show would still fail.
    EXPECT_EQ(ConsumptionPerFillUp(listed), result.perFillUp)
        << c.name << ": the list's figures differ from the rule's";
  }
}

// The list writes its cells without printf; they must read as "%.2f" does,
// halfway cases and the widest double included.
TEST(FuelConsumptionTest, CellsReadAsTwoDecimalsPrintfWouldWriteThem) {
  // 0.125 and 8.125 are exact in binary and so true halfway cases, while 1.005 and 2.675 are
  // stored slightly below what is written and must round down. 1e300 needs 301 digits, a point and
  // two decimals, which is why the buffer holds 400 characters.
  for (double figure : {0.0, 0.005, 0.125, 1.005, 2.675, 7.845, 8.125, 8.135, 12.345, 99.995,
                        100.0, 1234567.891, 1e300, -3.5}) {
    wchar_t expected[400];
    std::swprintf(expected, 400, L"%.2f", figure);
    EXPECT_EQ(ConsumptionText(figure), expected) << figure;
    const std::string cell = ConsumptionCell(figure);
    // Widening char by char is enough, since digits, point and minus sign are all ASCII.
    EXPECT_EQ(std::wstring(cell.begin(), cell.end()), expected) << figure;
  }
  EXPECT_EQ(ConsumptionCell(std::nullopt), "-");
  EXPECT_EQ(ConsumptionCell(std::nan("")), "-");
}

TEST(FuelConsumptionTest, AveragesWeighTanksByTheirDistance) {
  // Tanks of 8.00 over 500 km (January) and 5.00 over 1000 km (February):
  // 90 litres over 1500 km, not the mean of the two figures.
  Consumption result = ComputeConsumption({Fill("2026-01-01", 1000, 40),
                                           Fill("2026-01-10", 1500, 40),
                                           Fill("2026-02-10", 2500, 50)});
  ASSERT_EQ(result.tanks.size(), 2u);
  EXPECT_EQ(ConsumptionText(AverageConsumption(result)), L"6.00");
  // A tank belongs to the month of the fill-up that closes it. The one open from 10 January to 10
  // February counts for February: 50 litres over 1000 km.
  EXPECT_EQ(ConsumptionText(AverageConsumption(result, "2026-02")), L"5.00");
  EXPECT_EQ(ConsumptionText(AverageConsumption(result, "2026-03")), L"-") << "no tank closed";
  EXPECT_EQ(ConsumptionText(AverageConsumption(ComputeConsumption({}))), L"-");
}

TEST(FuelConsumptionTest, TwentyThousandFillUpsTakeUnderFiftyMilliseconds) {
  std::vector<FillUp> fillUps;
  for (int i = 0; i < 20000; ++i) {
    char date[16];
    // Months of 28 days make 336 days a year, so the dates are all valid and rise with i: i = 335
    // gives 1970-12-28 and i = 336 gives 1971-01-01.
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d", 1970 + i / 336, i / 28 % 12 + 1,
                  i % 28 + 1);
    fillUps.push_back(FillUp{date, 1000 + i * 400, 30.0 + i % 7, i % 3 != 1});
  }
  // Newest first, as the list query gives them; every third one partial.
  std::reverse(fillUps.begin(), fillUps.end());
  auto start = std::chrono::steady_clock::now();
  Consumption result = ComputeConsumption(fillUps);
  auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  std::printf("consumption of 20000 fill-ups: %.2f ms\n", elapsed.count());
  EXPECT_LT(elapsed.count(), 50.0);
  // 6667 of the 20000 fill-ups are partial. The other 13333 are full and close 13332 tanks, as the
  // first only opens one.
  EXPECT_GT(result.tanks.size(), 13000u);
  for (const ClosedTank& tank : result.tanks)
    ASSERT_TRUE(tank.consumption >= kLowestConsumption && tank.consumption <= kHighestConsumption);
}
