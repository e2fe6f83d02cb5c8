/*
 * Checks the database file from the distribution folder, working on a copy in a temporary folder
 * so that inserts leave the original unchanged. The tests pin down what other code relies on: the
 * table names, the positions of the vehicle columns, starting text stored as GBK, and how money
 * and dates behave in queries.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/CarDatabase.h"
#include "win/Text.h"

namespace {
class SchemaTest : public testing::Test {
 protected:
  // m_db is built before SetUp runs, so no statement may be run on it before this copy is in
  // place. FALSE lets the copy replace a file of that name.
  void SetUp() override {
    ASSERT_TRUE(CopyFileW((DistFolder() + kDatabaseFileName).c_str(),
                          (m_folder.Path() + kDatabaseFileName).c_str(), FALSE));
  }
  TempFolder m_folder;
  CCarDatabase m_db{m_folder.Path()};
};
}  // namespace

TEST_F(SchemaTest, HoldsTheTenTables) {
  ResultTable table =
      m_db.Query(L"select name from sqlite_master where type='table' order by name;");
  std::vector<std::wstring> names;
  for (int r = 0; r < table.Rows(); ++r) names.push_back(table.Text(r, 0));
  // The whole list is compared, so adding or renaming a table fails here until the list is changed
  // too.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Category", L"ChangedPartsLog", L"FuelLog",
                                              L"MaintenanceLog", L"PartsBook", L"PaymentsLog",
                                              L"ReminderList", L"ServiceList", L"UserInfo",
                                              L"VehicleInfo"}));
}

TEST_F(SchemaTest, VehicleColumnsStandWhereTheReadersExpectThem) {
  m_db.Execute(L"insert into VehicleInfo (Maker, Model, UserID) values ('丰田', '卡罗拉', 1);");
  ResultTable car = m_db.Query(L"select * from VehicleInfo;");
  ASSERT_EQ(car.Rows(), 1);
  ASSERT_EQ(car.Columns(), 74);
  // Positions count from 0, so 73 is the last of the 74 columns. A column inserted in the middle
  // would shift all those after it and fail here.
  struct Case {
    int position;
    const wchar_t* name;
  } cases[] = {{1, L"Maker"},          {8, L"CurrentOdometer"}, {16, L"CarImage"},
               {29, L"EngineComments"}, {41, L"PurchaseDate"},   {53, L"AmountBorrowed"},
               {62, L"PolicyNo"},       {71, L"InsuranceComments"}, {72, L"UserID"},
               {73, L"IsDel"}};
  for (const Case& c : cases) EXPECT_EQ(car.Header(c.position), c.name) << c.position;
  // The insert names no IsDel, so the row is found only if the column's default equals '0'.
  EXPECT_EQ(m_db.Query(L"select ID from VehicleInfo where IsDel ='0';").Rows(), 1)
      << "a car inserted without IsDel must be listed as active";
}

TEST_F(SchemaTest, StartingCategoriesAreGbkText) {
  ResultTable table = m_db.Query(
      L"select CatID, count(*) from Category group by CatID order by CatID;");
  std::vector<std::wstring> codes;
  for (int r = 0; r < table.Rows(); ++r) {
    codes.push_back(table.Text(r, 0));
    EXPECT_GT(table.Integer(r, 1), 0);
  }
  // The order is by byte value, with capitals before small letters: "Part" comes before
  // "maintenance".
  EXPECT_EQ(codes, (std::vector<std::wstring>{L"Fee", L"Part", L"maintenance", L"payment",
                                              L"repair"}));
  // hex() shows the stored bytes, two for each character in GBK. In UTF-8 the same word would read
  // E69CBAE6B2B9.
  ResultTable oil =
      m_db.Query(L"select hex(Description) from Category where Description = '机油';");
  ASSERT_EQ(oil.Rows(), 1) << "the starting rows must be GBK, as the program compares them";
  EXPECT_STREQ(oil.Cell(0, 0), "BBFAD3CD");
}

TEST_F(SchemaTest, ValueKindsBehaveAsStored) {
  // The rows go in out of date order, so the descending query has to sort them. Kept as a number,
  // '12.50' would come back as 12.5.
  m_db.Execute(L"insert into MaintenanceLog (CarID, IsRepairType, Date, Total) "
               L"values (1, 0, '2006-07-31', '12.50');"
               L"insert into MaintenanceLog (CarID, IsRepairType, Date, Total) "
               L"values (1, 0, '2006-08-01', '7.25');"
               L"insert into MaintenanceLog (CarID, IsRepairType, Date, Total) "
               L"values (1, 0, '2006-07-01', '0.25');");
  ResultTable total = m_db.Query(L"select Total from MaintenanceLog order by Date desc;");
  ASSERT_EQ(total.Rows(), 3);
  EXPECT_STREQ(total.Cell(0, 0), "7.25");
  EXPECT_STREQ(total.Cell(1, 0), "12.50") << "money text keeps its two decimals";
  // sum() turns the text into numbers: 12.50 + 0.25 = 12.75. With the August row it would be
  // 20.00.
  ResultTable july = m_db.Query(
      L"select sum(Total) from MaintenanceLog where Date like '2006-07%';");
  EXPECT_DOUBLE_EQ(july.Number(0, 0), 12.75) << "the July pattern matches July only";
}
