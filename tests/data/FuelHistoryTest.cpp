#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/FuelHistory.h"
#include "win/Text.h"

namespace {
// A database made before FuelLog had its IsFull column, with one fill-up.
class OlderDatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    m_db.Execute(L"create table VehicleInfo (ID integer primary key, CurrentOdometer integer);"
                 L"create table FuelLog (ID integer primary key, CarID integer, Date text, "
                 L"Odometer integer, FuelInfo text, Price real, Amount real, Cost real, "
                 L"Comments text);"
                 L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments) "
                 L"values (1,'2026-01-01',1000,'92#',7.50,40.000,300.00,'old');");
  }
  TempFolder m_folder;
  CCarDatabase m_db{m_folder.Path()};
};
}  // namespace

TEST_F(OlderDatabaseTest, GetsTheFullTankColumnOnceAndKeepsWorking) {
  MessageRecorder messages;
  ASSERT_TRUE(EnsureFuelFullColumn(m_db));
  ASSERT_TRUE(EnsureFuelFullColumn(m_db)) << "a second start adds nothing";
  EXPECT_TRUE(messages.Texts().empty());
  ResultTable old = m_db.Query(L"select IsFull from FuelLog where Comments='old';");
  ASSERT_EQ(old.Rows(), 1);
  EXPECT_STREQ(old.Cell(0, 0), "1") << "fill-ups stored before count as full tanks";

  // The statements that name no IsFull keep working; select * keeps its positions.
  ASSERT_TRUE(m_db.Execute(L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,"
                           L"Comments) values (1,'2026-01-10',1500,?,7.50,40.000,300.00,?);",
                           {L"93#", L"new"}));
  ResultTable all = m_db.Query(L"select * from FuelLog where Comments='new';");
  ASSERT_EQ(all.Columns(), 10);
  EXPECT_EQ(all.Header(8), L"Comments");
  EXPECT_EQ(all.Header(9), L"IsFull");
  EXPECT_STREQ(all.Cell(0, 9), "1");

  // The partial fills come from the index; a car's fill-ups alone are read
  // in one pass over the log, never through it.
  const struct {
    const wchar_t* query;
    bool usesIndex;
  } plans[] = {
      {L"select ID from FuelLog where CarID=1 and IsFull=0;", true},
      {L"select ID,Date,Odometer from FuelLog where CarID=1 order by Date desc;", false},
      {L"select sum(Cost) from FuelLog where CarID=1 and Date like '2026-01%';", false},
  };
  for (const auto& plan : plans) {
    ResultTable steps = m_db.Query(std::wstring(L"explain query plan ") + plan.query);
    bool indexed = false;
    for (int r = 0; r < steps.Rows(); ++r)
      if (steps.Text(r, steps.Columns() - 1).find(L"FuelLogIsFull") != std::wstring::npos)
        indexed = true;
    EXPECT_EQ(indexed, plan.usesIndex) << ToUtf8(plan.query);
  }

  FuelHistory history = LoadFuelHistory(m_db, 1);
  ASSERT_EQ(history.fillUps.size(), 2u);
  Consumption consumption = ComputeConsumption(history.fillUps);
  EXPECT_EQ(ConsumptionText(consumption.perFillUp[1]), L"8.00");
}

TEST(FuelHistoryTest, ADatabaseWithoutAFuelLogIsLeftAlone) {
  TempFolder folder;
  CCarDatabase db(folder.Path());
  MessageRecorder messages;
  EXPECT_FALSE(EnsureFuelFullColumn(db));
  EXPECT_TRUE(messages.Texts().empty()) << "nothing tried, nothing to report";
}
