/*
 * Checks CCarDatabase and the ResultTable it returns against real SQLite files, mostly copies of
 * the delivered database in a temporary folder. Execute writes, reports success and shows SQLite's
 * message on failure, while Query answers a failure with an empty table. Text is wide on the
 * caller's side and GBK in the file and in the raw cells, so the tests compare both forms. Where
 * exact behaviour matters, the expected values come from sqlite3_get_table and atof themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/CarDatabase.h"
#include "sqlite3.h"
#include "win/Text.h"

namespace {

// A program folder holding a copy of the delivered empty database.
class CarDatabaseTest : public testing::Test {
 protected:
  // The members are built before SetUp runs, so m_db is given a folder that has no database yet.
  // The copy must be in place before a test runs its first statement, because a missing file would
  // be created empty.
  void SetUp() override {
    ASSERT_TRUE(CopyFileW((DistFolder() + kDatabaseFileName).c_str(),
                          (m_folder.Path() + kDatabaseFileName).c_str(), FALSE))
        << "the build did not make dist/win64/database.db";
  }
  // Must stay above m_db, whose initializer uses its path. Destruction runs the other way round,
  // so the database object goes before the folder.
  TempFolder m_folder;
  CCarDatabase m_db{m_folder.Path()};
};

}  // namespace

TEST_F(CarDatabaseTest, StoresTypedTextAsGbkThroughBoundParameters) {
  // Quotes, a semicolon and a comment mark would break or end the statement if the text were
  // pasted into it. As a bound value it must come back unchanged.
  std::wstring typed = L"加油站 & <壳牌> 'quote' \"double\"; drop table FuelLog;--";
  m_db.Execute(L"insert into FuelLog (CarID, Date, Odometer, FuelInfo, Price, Amount, Cost) "
               L"values (1, '2026-12-01', 1200, ?, 7.50, 40.000, 300.00);",
               {typed});
  ResultTable table = m_db.Query(L"select FuelInfo, hex(FuelInfo) from FuelLog;");
  ASSERT_EQ(table.Rows(), 1);
  EXPECT_EQ(table.Text(0, 0), typed);
  EXPECT_EQ(std::string(table.Cell(0, 1)).substr(0, 4), "BCD3") << "加 must be stored as GBK (BC D3), not UTF-8";
  // A bound value in a condition must be turned into GBK as well, or it would not equal the stored
  // bytes.
  ResultTable count = m_db.Query(L"select count(*) from FuelLog where FuelInfo = ?;", {typed});
  EXPECT_STREQ(count.Cell(0, 0), "1");
}

TEST_F(CarDatabaseTest, ResultTableHasTheHeaderRowAndAbsentNulls) {
  // Comments is left out and so stored as NULL. The Chinese text stands in the statement itself
  // here, so the statement's own text must be converted too, not just bound values.
  m_db.Execute(L"insert into PaymentsLog (CarID, IsFeesType, Description, Date, Cost) "
               L"values (3, 1, '保险', '2026-12-02', 1200.00);");
  ResultTable table = m_db.Query(L"select Description as 项目, Comments from PaymentsLog;");
  ASSERT_EQ(table.Rows(), 1);
  ASSERT_EQ(table.Columns(), 2);
  EXPECT_EQ(table.Header(0), L"项目") << "aliases come back as GBK captions";
  EXPECT_EQ(table.Text(0, 0), L"保险");
  EXPECT_EQ(table.Cell(0, 1), nullptr) << "NULL is an absent cell, not an empty text";
}

TEST_F(CarDatabaseTest, EmptyResultsAndSumsOverNothing) {
  ResultTable none = m_db.Query(L"select * from FuelLog where CarID = 99;");
  EXPECT_EQ(none.Rows(), 0);
  EXPECT_EQ(none.Columns(), 0) << "no rows means no header row either";
  // An aggregate without GROUP BY gives one row even over no records, and SUM over nothing is
  // NULL. The cell is therefore absent, and Number reads it as 0 so that totals need no special
  // case.
  ResultTable sum = m_db.Query(L"select sum(Cost) from FuelLog where CarID = 99;");
  ASSERT_EQ(sum.Rows(), 1);
  EXPECT_EQ(sum.Cell(0, 0), nullptr);
  EXPECT_EQ(sum.Number(0, 0), 0.0);
}

TEST_F(CarDatabaseTest, FailedStatementShowsSqliteTextOnceAndCommitsNothing) {
  MessageRecorder messages;
  // The first insert is valid and the second fails, so an empty ServiceList afterwards shows that
  // both statements of a call share one transaction.
  m_db.Execute(L"insert into ServiceList (CompanyName) values ('first');"
               L"insert into NoSuchTable values (1);");
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], L"no such table: NoSuchTable");
  EXPECT_EQ(messages.Messages()[0].caption, L"Motavo");
  EXPECT_EQ(messages.Messages()[0].owner, nullptr);
  EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(m_db.Query(L"select * from ServiceList;").Rows(), 0)
      << "the first insert of the failed call must not be committed";
  // The file is usable again at once: the failed call left no open transaction.
  m_db.Execute(L"insert into ServiceList (CompanyName) values (?);", {L"second"});
  EXPECT_EQ(m_db.Query(L"select * from ServiceList;").Rows(), 1);
  // Still one message: the successful insert after the failure must add none.
  EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST_F(CarDatabaseTest, FailedBoundStatementShowsItsMessage) {
  MessageRecorder messages;
  // The column does not exist, so the statement fails before a value can be stored. This covers
  // the form with parameters, whose message must be just as exact.
  m_db.Execute(L"insert into ServiceList (NoColumn) values (?);", {L"x"});
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], L"table ServiceList has no column named NoColumn");
}

TEST_F(CarDatabaseTest, ExecuteTellsWhetherItCommittedAndTheNewRowsID) {
  // Rows already there, so a new row's ID is not 1 by luck.
  ASSERT_TRUE(m_db.Execute(L"insert into ServiceList (CompanyName) values ('a');"
                           L"insert into ServiceList (CompanyName) values ('b');"));
  // Two rows went in through one call; the ID reported is the last one's.
  EXPECT_EQ(m_db.LastInsertID(), 2);

  ASSERT_TRUE(m_db.Execute(L"insert into ServiceList (CompanyName) values (?);", {L"修理厂"}));
  // Taken before the query and then used to read the row back, so the test checks that the ID
  // leads to the new row without assuming its number.
  long long id = m_db.LastInsertID();
  ResultTable stored = m_db.Query(L"select CompanyName from ServiceList where ID = " +
                                  std::to_wstring(id) + L";");
  ASSERT_EQ(stored.Rows(), 1) << "the reported ID is not the new row's";
  EXPECT_EQ(stored.Text(0, 0), L"修理厂");

  ASSERT_TRUE(m_db.Execute(L"update ServiceList set Address = 'x' where ID = 1;"));
  // The insert before left a nonzero ID, so 0 shows that it is reset by each call and not carried
  // over.
  EXPECT_EQ(m_db.LastInsertID(), 0) << "an update inserted nothing";

  // Created only now, after the statements that must succeed, so the three failures below account
  // for all the messages it counts.
  MessageRecorder messages;
  struct Failing {
    const char* name;
    std::wstring sql;
    std::vector<std::wstring> parameters;
  } failing[] = {
      {"plain statement", L"insert into NoSuchTable values (1);", {}},
      {"bound statement", L"insert into ServiceList (NoColumn) values (?);", {L"x"}},
      {"second of two", L"insert into ServiceList (CompanyName) values ('c'); insert into X values (1);", {}},
  };
  for (const Failing& row : failing) {
    // A good insert before each failure leaves a nonzero ID behind. Without it, the 0 expected
    // below could be left over from the previous round.
    ASSERT_TRUE(m_db.Execute(L"insert into ServiceList (CompanyName) values ('ok');"));
    // The call without parameters is used where there are none, so both forms of Execute are tried
    // with a failing statement.
    bool committed = row.parameters.empty() ? m_db.Execute(row.sql)
                                            : m_db.Execute(row.sql, row.parameters);
    EXPECT_FALSE(committed) << row.name << ": a failed statement was reported as stored";
    EXPECT_EQ(m_db.LastInsertID(), 0) << row.name << ": a failed insert still reports a row ID";
  }
  EXPECT_EQ(messages.Texts().size(), 3u) << "each failure shows SQLite's message once";
}

// Tries both forms of Query with a column the table lacks. Rows() is 0 just as for a query that
// finds nothing, so a caller cannot tell the two apart by the row count.
TEST_F(CarDatabaseTest, FailedQueryIsSilentAndEmpty) {
  ResultTable table = m_db.Query(L"select PaymentsLog.Odometer from PaymentsLog;");
  EXPECT_EQ(table.Rows(), 0);
  ResultTable bound = m_db.Query(L"select Nothing from UserInfo where UserName = ?;", {L"a"});
  EXPECT_EQ(bound.Rows(), 0);
}

TEST(CarDatabase, MissingFileIsCreatedEmpty) {
  TempFolder folder;
  CCarDatabase db(folder.Path());
  // The query finds no table and stays silent, but running it is enough to create the file. The
  // new file has no tables, which is why the insert below fails.
  EXPECT_EQ(db.Query(L"select * from UserInfo;").Rows(), 0);
  EXPECT_TRUE(FileExists(folder.Path() + kDatabaseFileName));
  MessageRecorder messages;
  db.Execute(L"insert into UserInfo (UserName) values ('a');");
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], L"no such table: UserInfo");
}

TEST(CarDatabase, FindsTheFileInAChineseFolder) {
  TempFolder parent;
  std::wstring folder = parent.Path() + L"我的车本\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW((DistFolder() + kDatabaseFileName).c_str(),
                        (folder + kDatabaseFileName).c_str(), FALSE));
  CCarDatabase db(folder);
  // Opening a wrong path could create an empty database instead of failing. Counting the delivered
  // Category rows shows that the right file was opened; in an empty one this query would return no
  // row.
  ResultTable table = db.Query(L"select count(*) from Category;");
  ASSERT_EQ(table.Rows(), 1);
  EXPECT_GT(table.Integer(0, 0), 0) << "the delivered database was not the one opened";
}

TEST(CarDatabaseDeathTest, UnopenableFileEndsTheProgramWithCodeOne) {
  // In this style the test program is started again for the statement below, so the exit happens
  // in a fresh process without threads from earlier tests.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        MessageRecorder messages;
        CCarDatabase db(L"Z:\\no\\such\\folder\\anywhere\\");
        db.Query(L"select 1;");
      },
      testing::ExitedWithCode(1), "");
}

TEST_F(CarDatabaseTest, AWorkedOutColumnStandsWhereItWasPut) {
  m_db.Execute(L"insert into FuelLog (CarID,Date,Odometer) values (1,'2026-01-01',100),"
               L"(1,'2026-01-02',200);");
  ResultTable table = m_db.Query(L"select ID,Date,Odometer from FuelLog order by ID;");
  // Builds the cells of one column from the top row down. A list shorter than the table leaves the
  // lower rows without a cell.
  auto cells = [](std::initializer_list<const char*> texts) {
    CellStore store;
    for (const char* text : texts) store.Add(text);
    return store;
  };
  // Goes in before the column now at index 2, so Odometer moves to 3 and its values must move with
  // its header.
  table.InsertColumn(2, L"油耗", cells({"-", "8.00"}));
  table.InsertColumn(99, L"末", cells({"x"}));  // beyond the end: last; a row without a cell is absent
  ASSERT_EQ(table.Columns(), 5);
  EXPECT_EQ(table.Header(1), L"Date");
  EXPECT_EQ(table.Header(2), L"油耗");
  EXPECT_EQ(table.Header(3), L"Odometer");
  EXPECT_EQ(table.Header(4), L"末");
  EXPECT_STREQ(table.Cell(1, 2), "8.00");
  EXPECT_STREQ(table.Cell(1, 3), "200");
  EXPECT_STREQ(table.Cell(0, 4), "x");
  EXPECT_EQ(table.Cell(1, 4), nullptr);
  // Column 5 is one past the last, and asking for it gives an absent cell, not a read outside the
  // table.
  EXPECT_EQ(table.Cell(0, 5), nullptr);
}

namespace {
// What SQLite's own get-table gives for a text: rows, columns and every cell,
// header first (nullptr for NULL); nothing at all when it fails.
struct GetTable {
  int rows = 0, columns = 0;
  std::vector<std::optional<std::string>> cells;
};

// Opens the same file on a connection of its own, so the expected cells owe nothing to the class
// under test. The cells are copied into strings because SQLite's array is freed before returning.
GetTable ReadWithGetTable(const std::wstring& folder, const std::string& sql) {
  GetTable result;
  sqlite3* db = nullptr;
  sqlite3_open(ToUtf8(folder + kDatabaseFileName).c_str(), &db);
  char** cells = nullptr;
  if (sqlite3_get_table(db, sql.c_str(), &cells, &result.rows, &result.columns, nullptr) ==
          SQLITE_OK && result.rows > 0) {
    // The row count leaves out the header, so the array holds rows + 1 lines of cells, the column
    // names first.
    for (int i = 0; i < (result.rows + 1) * result.columns; ++i)
      result.cells.push_back(cells[i] ? std::optional<std::string>(cells[i]) : std::nullopt);
  } else {
    // Drops counts left by a failed or empty read, so both compare as 0 rows and 0 columns.
    result = GetTable();
  }
  sqlite3_free_table(cells);
  sqlite3_close(db);
  return result;
}
}  // namespace

// The table is read statement by statement into packed cells; it must hold
// exactly what get-table gives for the same text, whatever the values.
TEST_F(CarDatabaseTest, ResultTablesHoldWhatGetTableGives) {
  // Committed before the comparison starts, so the second connection sees these rows too.
  ASSERT_TRUE(m_db.Execute(L"insert into ServiceList (CompanyName, Comments) values "
                           L"('维修 \"站\", 一', NULL), ('', 'x');"));
  // Each entry is a name and a statement text. In the one with several statements, (1,2), (3,4)
  // and (7,8) make 3 rows under the names a and b; the statement without rows adds nothing.
  const char* cases[][2] = {
      {"numbers as SQLite writes them",
       "select 1, -0.0, 0.1, 1e300, 9223372036854775807, 3.0, 1.0/3;"},
      {"NULL, empty and GBK text", "select CompanyName, Comments, ID from ServiceList;"},
      {"a NUL inside a text or a blob ends the cell", "select char(97,0,98), x'41004200', x'';"},
      {"a cell larger than a storage block",
       "select length(t), t from (select replace(hex(zeroblob(1500000)),'0','x') as t);"},
      {"thirty thousand rows over many blocks",
       "with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000) "
       "select i, 'row ' || i, i * 0.1, null from n;"},
      {"several statements: one table, the first one's names",
       "select 1 as a, 2 as b; select 3, 4; select 5, 6 where 0; select 7, 8;"},
      {"a statement without rows does not fix the columns", "select 1 where 0; select 5, 6, 7;"},
      {"blanks and a comment after the last statement", "select 7;  -- done\n  "},
      {"statements of different widths fail whole", "select 1; select 1, 2;"},
      {"a failing statement after rows fails whole", "select 1; select * from NoSuchTable;"},
      {"no rows at all", "select * from FuelLog;"},
      {"a text of blanks only", "   "},
  };
  for (const auto& c : cases) {
    // The statements are pure ASCII, so both readers get the same text although one takes it as it
    // stands and the other through FromGbk.
    const GetTable expected = ReadWithGetTable(m_folder.Path(), c[1]);
    const ResultTable table = m_db.Query(FromGbk(c[1]));
    ASSERT_EQ(table.Rows(), expected.rows) << c[0];
    ASSERT_EQ(table.Columns(), expected.columns) << c[0];
    // The first line of expected cells holds the names. When there are no rows the column count is
    // 0 as well, so this loop does not reach into an empty list.
    for (int column = 0; column < expected.columns; ++column)
      EXPECT_EQ(ToGbk(table.Header(column)), *expected.cells[column]) << c[0];
    for (int row = 0; row < expected.rows; ++row) {
      for (int column = 0; column < expected.columns; ++column) {
        // The + 1 skips the header line. With 3 columns, row 1, column 2 is at (1 + 1) * 3 + 2 =
        // 8.
        const auto& cell = expected.cells[(row + 1) * expected.columns + column];
        const char* got = table.Cell(row, column);
        // Both must be absent or both present before the texts are compared, since the next check
        // reads through the pointer and the optional.
        ASSERT_EQ(got != nullptr, cell.has_value()) << c[0] << " row " << row << " column " << column;
        if (got) {
          ASSERT_EQ(std::string(got), *cell) << c[0] << " row " << row << " column " << column;
        }
      }
    }
  }
}

TEST_F(CarDatabaseTest, QueriesReadTogetherEachGetTheirOwnTable) {
  m_db.Execute(L"insert into FuelLog (CarID,Date,Odometer,IsFull) values (1,'2026-01-01',100,1),"
               L"(1,'2026-01-02',200,0);");
  MessageRecorder messages;
  // The tables come back in the order of the queries. The failing one stands in the middle to show
  // that it keeps its place as an empty table and does not shift the third.
  std::vector<ResultTable> tables =
      m_db.QueryTogether({L"select ID, Odometer from FuelLog order by ID;",
                          L"select Nothing from FuelLog;", L"select ID from FuelLog where IsFull=0;"});
  ASSERT_EQ(tables.size(), 3u);
  ASSERT_EQ(tables[0].Rows(), 2);
  EXPECT_STREQ(tables[0].Cell(1, 1), "200");
  EXPECT_EQ(tables[1].Rows(), 0) << "a failed query is empty";
  ASSERT_EQ(tables[2].Rows(), 1) << "a failed query does not spoil the ones after it";
  // Only the second row has IsFull = 0, so its ID must equal the one in the first table. Comparing
  // the two avoids assuming which number SQLite gave it.
  EXPECT_STREQ(tables[2].Cell(0, 0), tables[0].Cell(1, 0));
  EXPECT_TRUE(messages.Texts().empty()) << "a failed query shows nothing";
}

// Numbers are read from the cells without the C library where that is exact;
// whatever a cell holds, the number is atof's, to the last bit.
TEST_F(CarDatabaseTest, CellNumbersAreWhatAtofReads) {
  // 400 digits are far more than a double can hold: as a whole number they overflow to infinity,
  // and after "0." they must still round correctly. 9007199254740993 is 2^53 + 1, the first whole
  // number a double cannot represent.
  const std::string many(400, '7');
  const std::vector<std::string> cells = {
      "30.000", "0", "-0", "-0.0", ".5", "5.", "-.5", "007.25", "1234567.891",
      "0.1000000000000000055511151231257827", "2.675", "9007199254740993", "0." + many,
      many, "1" + std::string(400, '0'), " 12", "+3", "1e3", "12abc", "inf", "", "-", ".",
      "0x10", "1,5"};
  for (const std::string& cell : cells) {
    // Bound as text, so the cell holds exactly these characters. Written as a number in the
    // statement, SQLite would format it anew and the odd spellings would be lost.
    ResultTable table = m_db.Query(L"select ?;", {FromGbk(cell.c_str())});
    ASSERT_EQ(table.Rows(), 1) << cell;
    const double read = table.Number(0, 0), expected = std::atof(cell.c_str());
    // Compares the bytes because == takes -0.0 and 0.0 as equal, and "-0" must keep its sign.
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
        << "'" << cell << "' read as " << read << ", atof reads " << expected;
  }
}
