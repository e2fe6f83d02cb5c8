/*
 * Starts from a database whose FuelLog has no IsFull column and checks that EnsureFuelFullColumn
 * adds it without disturbing stored rows or older statements. The history is then loaded and run
 * through the consumption rule, from table to figure. A last test covers a database with no
 * FuelLog.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/FuelHistory.h"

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
  // Must stay declared before m_db, which takes its path. Members are destroyed in reverse order,
  // so the database goes before its folder.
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
  // The nine old columns keep positions 0 to 8 and the new one comes last, so code that reads by
  // position still works.
  ASSERT_EQ(all.Columns(), 10);
  EXPECT_EQ(all.Header(8), L"Comments");
  EXPECT_EQ(all.Header(9), L"IsFull");
  EXPECT_STREQ(all.Cell(0, 9), "1");

  FuelHistory history = LoadFuelHistory(m_db, 1);
  ASSERT_EQ(history.fillUps.size(), 2u);
  Consumption consumption = ComputeConsumption(history.fillUps);
  // The later fill-up closes the tank and stands at index 1, so the history loads oldest first: 40
  // litres over 500 km.
  EXPECT_EQ(ConsumptionText(consumption.perFillUp[1]), L"8.00");
}

TEST(FuelHistoryTest, ADatabaseWithoutAFuelLogIsLeftAlone) {
  TempFolder folder;
  CCarDatabase db(folder.Path());
  MessageRecorder messages;
  EXPECT_FALSE(EnsureFuelFullColumn(db));
  EXPECT_TRUE(messages.Texts().empty()) << "nothing tried, nothing to report";
}
