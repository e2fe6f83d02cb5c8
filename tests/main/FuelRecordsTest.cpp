// Fuel consumption in the main window, and the records out of the program
// and fill-ups into it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "data/Csv.h"
#include "main/OpenMainWindow.h"
#include "res/resource.h"
#include "ui/main/FuelImporter.h"
#include "ui/main/RecordExport.h"
#include "win/Clock.h"
#include "win/Text.h"

namespace {
// PickTheFile hands this path to RunFuelImport in place of a file dialog, so it has to be set
// before each import.
std::wstring g_pickedFile;
std::wstring PickTheFile(HWND) { return g_pickedFile; }

// Gives each test its own program folder with one user and one car. Today is pinned to 20 March
// 2026, so "this month" in the window means March 2026 whatever day the tests run.
class FuelRecordsTest : public testing::Test {
 protected:
  FuelRecordsTest() {
    SetFixedToday(CalendarDate{2026, 3, 20});
    m_user = m_program.AddUser(L"demo");
    m_car = m_program.AddCar(m_user, L"大众", L"Polo", 13000);
  }
  // The pinned date is global to the process. Without this reset it would carry over into the
  // tests that run after this fixture.
  ~FuelRecordsTest() override { SetFixedToday(std::nullopt); }

  // Inserts a fill-up by plain SQL, so the window and the import play no part in the seed. A
  // failed ASSERT leaves this helper only; the calling test goes on.
  void Fill(int car, const char* date, int odometer, const char* litres, bool full,
            const std::wstring& comments = L"") {
    // The litres text is pasted in twice and SQLite does the multiplication: "40" gives a Cost of
    // 7.50*40 = 300. Comments is bound as a parameter because it may hold quotes.
    std::wstring sql = L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,"
                       L"Comments,IsFull) values (" +
                       std::to_wstring(car) + L",'" + FromUtf8(date) + L"'," +
                       std::to_wstring(odometer) + L",'92#',7.50," + FromUtf8(litres) +
                       L",7.50*" + FromUtf8(litres) + L",?," + (full ? L"1" : L"0") + L");";
    ASSERT_TRUE(m_program.Database().Execute(sql, {comments}));
  }

  // A car with a partial fill and a reading typed wrong (1050 for 10500).
  void SeedTanks() {
    // The first fill-up has no earlier full tank to measure from, so the tests expect "-" for it.
    Fill(m_car, "2026-01-05", 10000, "40", true);
    Fill(m_car, "2026-01-20", 10500, "40", true);                    // 8.00
    // These 10 litres are not lost: they count towards the next full tank, 10 + 30 litres from
    // 10500 to 11000 km, which makes 8.00.
    Fill(m_car, "2026-02-01", 10800, "10", false, L"半箱, 说\"好\"");  // partial
    Fill(m_car, "2026-02-10", 11000, "30", true);                    // 40 L / 500 km
    // The reading falls from 11000 to 1050, so neither this fill-up nor the next one, whose
    // distance would start at 1050, gets a figure.
    Fill(m_car, "2026-02-20", 1050, "40", true);                     // typed wrong
    Fill(m_car, "2026-03-01", 12000, "40", true);                    // after the wrong one
    Fill(m_car, "2026-03-10", 12500, "35", true);                    // 7.00
  }

  int Fuel(int car) { return m_program.Count(L"select count(*) from FuelLog where CarID=" +
                                             std::to_wstring(car) + L";"); }

  ProgramFolder m_program;
  int m_user = -1;
  int m_car = -1;
};
}  // namespace

TEST_F(FuelRecordsTest, TheFuelListAndTheStatisticsShowConsumption) {
  SeedTanks();
  auto window = OpenMainWindow(m_program, m_user);
  HWND dialog = window->Handle();
  ClickTab(dialog, IDC_MAIN_TABS, 2);
  HWND list = GetDlgItem(dialog, IDC_MAIN_LIST);
  std::vector<std::wstring> captions = ColumnCaptions(list);
  // An ASSERT, because captions[5] and captions[6] are read next and a shorter vector would be
  // indexed out of range.
  ASSERT_GE(captions.size(), 7u);
  EXPECT_EQ(captions[5], L"花费");
  EXPECT_EQ(captions[6], L"油耗") << "the figure stands beside the money";
  std::map<std::wstring, std::wstring> shown;  // date -> 油耗
  // Keyed by date, so the check does not depend on the list's sort order. This works because no
  // two seeded fill-ups share a date; a repeated one would overwrite the other.
  for (int row = 0; row < RowCount(list); ++row) shown[CellText(list, row, 1)] = CellText(list, row, 6);
  const std::map<std::wstring, std::wstring> expected = {
      {L"2026-01-05", L"-"},    {L"2026-01-20", L"8.00"}, {L"2026-02-01", L"-"},
      {L"2026-02-10", L"8.00"}, {L"2026-02-20", L"-"},    {L"2026-03-01", L"-"},
      {L"2026-03-10", L"7.00"}};
  // Comparing whole maps also catches a missing or an extra date, not just a wrong figure.
  EXPECT_EQ(shown, expected);
  // 40 + 40 + 35 litres over 500 + 500 + 500 km; this month only the 7.00 tank.
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_MAIN_CONSUMPTION_ALL)), L"7.67 升/百公里");
  // March has two fill-ups, but the one of the 1st has no figure, so the month rests on 35 litres
  // over 500 km.
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_MAIN_CONSUMPTION_MONTH)), L"7.00 升/百公里");
}

TEST_F(FuelRecordsTest, ExportWritesEveryRecordReadableAgain) {
  SeedTanks();
  // The comma and quotes in the description exercise two escapes: doubled quotes in the CSV and
  // &quot; in the HTML page.
  m_program.AddMaintenance(m_car, 0, "2026-02-02", 10900, "350.00", L"换机油, \"全合成\"");
  m_program.AddPayment(m_car, 1, "2026-03-03", "950.00");
  TempFolder out(L"motavo-export");
  std::wstring error;
  const DWORD start = GetTickCount();
  ASSERT_TRUE(CRecordExport(m_program.Database(), m_car).WriteTo(out.Path(), error)) << error;
  std::printf("export of a 7-fill-up car: %lu ms\n", GetTickCount() - start);
  for (const std::wstring& name : CRecordExport::FileNames())
    EXPECT_TRUE(FileExists(out.Path() + name)) << ToUtf8(name);

  const std::string fuel = ReadFileBytes(out.Path() + kFuelExportFileName);
  EXPECT_EQ(fuel.substr(0, 3), kUtf8Bom) << "a spreadsheet needs the mark to read Chinese";
  CsvFile file = ReadCsv(fuel);
  // Row 0 is the header, so rows[n] is the nth fill-up: rows[3] is the partial one of 1 February
  // and rows[7] the last, with 7.00.
  ASSERT_EQ(file.rows.size(), 8u) << "a header and every fill-up";
  EXPECT_EQ(file.rows[0].fields,
            (std::vector<std::string>{"日期", "里程表", "油量", "单价", "金额", "燃油信息", "备注",
                                      "加满", "油耗(升/百公里)"}));
  EXPECT_EQ(file.rows[3].fields[0], "2026-02-01");
  EXPECT_EQ(file.rows[3].fields[6], "半箱, 说\"好\"") << "comma and quotes survive";
  EXPECT_EQ(file.rows[3].fields[7], "否");
  EXPECT_EQ(file.rows[7].fields[8], "7.00");

  CsvFile visits = ReadCsv(ReadFileBytes(out.Path() + L"保养维修记录.csv"));
  ASSERT_EQ(visits.rows.size(), 2u);
  EXPECT_EQ(visits.rows[1].fields[2], "换机油, \"全合成\"");
  const std::string page = ReadFileBytes(out.Path() + kServiceHistoryFileName);
  EXPECT_NE(page.find("换机油, &quot;全合成&quot;"), std::string::npos);
  EXPECT_NE(page.find("大众 Polo"), std::string::npos);

  // The export's fuel file comes back in whole into another car.
  int other = m_program.AddCar(m_user, L"丰田", L"Vios", 0);
  // The target is a second car because a car's own records count as duplicates on import. The
  // first car's identical rows must not get in the way here.
  g_pickedFile = out.Path() + kFuelExportFileName;
  // Answers the import's message boxes with Yes, so it must exist before RunFuelImport is called.
  MessageRecorder answers(IDYES);
  EXPECT_TRUE(RunFuelImport(nullptr, m_program.Database(), other, PickTheFile));
  EXPECT_EQ(Fuel(other), 7);
  EXPECT_EQ(m_program.Count(L"select count(*) from FuelLog where CarID=" + std::to_wstring(other) +
                            L" and IsFull=0 and Comments='半箱, 说\"好\"';"), 1);
}

// The files' exact bytes: the mark, CR LF, quoting, absent cells, figures as
// stored, the consumption and the header of a kind without records.
TEST_F(FuelRecordsTest, ExportedFilesHoldExactlyTheseBytes) {
  SeedTanks();
  CCarDatabase& db = m_program.Database();
  const std::wstring car = std::to_wstring(m_car);
  // IsFull is left out as well, yet the row is expected to export as full. It therefore gets a
  // figure: 8.5 litres from 12500 to 12600 km is 8.50.
  ASSERT_TRUE(db.Execute(L"insert into FuelLog (CarID,Date,Odometer,Amount,Cost) values (" + car +
                         L",'2026-03-15',12600,8.5,63.75);"));  // no price, type or comment
  // The money values go in as text with differing decimals, '50' beside '300.00', to show that the
  // export does not reformat them. The comment's CR LF must stay inside one quoted cell.
  ASSERT_TRUE(db.Execute(L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,"
                         L"Odometer,ServiceID,Comments,Labor,Parts,Total) values (" + car +
                         L",1,?,'2026-02-02',10900,?,?,'50','300.00','350.00');",
                         {L"换机油, \"全合成\"", L"城东修理厂", L"第一行\r\n第二行"}));
  // Read before the PartsBook insert, which replaces the last inserted ID. The ChangedPartsLog row
  // needs both: this one for the visit and the later one for the part.
  const std::wstring visit = std::to_wstring(db.LastInsertID());
  ASSERT_TRUE(db.Execute(L"insert into PartsBook (CarID,PartDesc,PartNo,Price) values (" + car +
                         L",?,'W719/30',45.5);", {L"机油滤清器"}));
  ASSERT_TRUE(db.Execute(L"insert into ChangedPartsLog (MaintenanceID,PartID,Qty,Cost) values (" +
                         visit + L"," + std::to_wstring(db.LastInsertID()) + L",2,'91.00');"));
  TempFolder out(L"motavo-export");
  std::wstring error;
  ASSERT_TRUE(CRecordExport(db, m_car).WriteTo(out.Path(), error)) << error;

  const std::string bom = kUtf8Bom;
  // The seed's 40 and 7.50 are expected as 40.0 and 7.5, the text SQLite gives for real numbers.
  // An absent value leaves nothing between its commas, as with the price of the last fill-up.
  const struct {
    const wchar_t* file;
    std::string bytes;
  } cases[] = {
      {kFuelExportFileName,
       bom + "日期,里程表,油量,单价,金额,燃油信息,备注,加满,油耗(升/百公里)\r\n"
             "2026-01-05,10000,40.0,7.5,300.0,92#,,是,-\r\n"
             "2026-01-20,10500,40.0,7.5,300.0,92#,,是,8.00\r\n"
             "2026-02-01,10800,10.0,7.5,75.0,92#,\"半箱, 说\"\"好\"\"\",否,-\r\n"
             "2026-02-10,11000,30.0,7.5,225.0,92#,,是,8.00\r\n"
             "2026-02-20,1050,40.0,7.5,300.0,92#,,是,-\r\n"
             "2026-03-01,12000,40.0,7.5,300.0,92#,,是,-\r\n"
             "2026-03-10,12500,35.0,7.5,262.5,92#,,是,7.00\r\n"
             "2026-03-15,12600,8.5,,63.75,,,是,8.50\r\n"},
      {L"保养维修记录.csv",
       bom + "类别,日期,项目,单号,里程表,维修地点,工时费,配件费,杂费,折扣,税,总计,备注\r\n"
             "维修,2026-02-02,\"换机油, \"\"全合成\"\"\",,10900,城东修理厂,50,300.00,,,,350.00,"
             "\"第一行\r\n第二行\"\r\n"},
      {L"更换配件记录.csv",
       bom + "日期,类别,项目,配件名称,配件编号,数量,金额,配件描述\r\n"
             "2026-02-02,维修,\"换机油, \"\"全合成\"\"\",机油滤清器,W719/30,2,91.00,\r\n"},
      {L"配件手册.csv", bom + "配件名称,配件编号,单价,配件描述\r\n机油滤清器,W719/30,45.5,\r\n"},
      {L"其它开支.csv", bom + "日期,明细,金额,备注\r\n"},
  };
  // EXPECT rather than ASSERT, so that a mismatch in one file still lets the others be compared.
  for (const auto& c : cases)
    EXPECT_EQ(ReadFileBytes(out.Path() + c.file), c.bytes) << ToUtf8(c.file);
}

TEST_F(FuelRecordsTest, ImportShowsWhatItWouldDoAndStoresAllOrNothing) {
  // This is the record that the good file repeats. AddFuel stores 10 litres at 5.00 while the file
  // says 40 at 7.50, so a differing amount and price do not stop the row from counting as a
  // duplicate.
  m_program.AddFuel(m_car, "2026-03-01", 12000, "300.00");
  TempFolder files(L"motavo-import");
  const std::wstring bad = files.Path() + L"bad.csv";
  const std::wstring good = files.Path() + L"good.csv";
  // The headings differ from the exporter's own (里程 for 里程表, 升 for 油量) and must be understood too.
  // The error is the odometer 一万, a number written in words.
  WriteFileBytes(bad, "日期,里程,升,单价,金额\r\n2026-03-05,12300,40,7.50,300\r\n"
                      "2026-03-06,一万,40,7.50,300\r\n");
  // GBK, as a spreadsheet of a Chinese Windows saves it; one row stored already.
  WriteFileBytes(good, ToGbk(L"日期,里程表,油量,单价,金额,备注\r\n"
                             L"2026-03-01,12000,40,7.50,300.00,\r\n"
                             L"2026-03-05,12300,40,7.50,300.00,高速服务区\r\n"
                             L"2026-03-12,12800,,7.50,262.50,\r\n"));

  // One recorder serves all three imports and its texts add up: index 0 is the refusal of the bad
  // file, 1 the preview of the good one, 2 its result.
  MessageRecorder answers(IDYES);
  g_pickedFile = bad;
  EXPECT_FALSE(RunFuelImport(nullptr, m_program.Database(), m_car, PickTheFile));
  ASSERT_EQ(answers.Texts().size(), 1u);
  EXPECT_NE(answers.Texts()[0].find(L"第3行：里程不对"), std::wstring::npos) << ToUtf8(answers.Texts()[0]);
  EXPECT_EQ(Fuel(m_car), 1) << "a file with a bad line adds nothing, not even its good lines";

  g_pickedFile = good;
  EXPECT_TRUE(RunFuelImport(nullptr, m_program.Database(), m_car, PickTheFile));
  ASSERT_EQ(answers.Texts().size(), 3u) << "the preview, then the result";
  EXPECT_NE(answers.Texts()[1].find(L"可添加 2 条加油记录，1 条与已有记录重复"), std::wstring::npos)
      << ToUtf8(answers.Texts()[1]);
  // One record from the setup plus the two new ones; the duplicate is left out.
  EXPECT_EQ(Fuel(m_car), 3);
  // The file has no column for a full tank, and such rows are stored with IsFull=1.
  EXPECT_EQ(m_program.Count(L"select count(*) from FuelLog where Comments='高速服务区' and "
                            L"Amount=40 and Cost=300 and IsFull=1;"), 1)
      << "the GBK file's Chinese is stored as typed";
  // The litres cell is empty in the file: 262.50 / 7.50 = 35.
  EXPECT_EQ(m_program.Count(L"select count(*) from FuelLog where Date='2026-03-12' and Amount=35;"), 1)
      << "litres follow from money and price";

  // With nothing left to add the import returns false, even though the file itself is readable.
  // The row whose litres were worked out is recognised as well.
  EXPECT_FALSE(RunFuelImport(nullptr, m_program.Database(), m_car, PickTheFile));
  EXPECT_NE(answers.Texts().back().find(L"3 条都与已有记录重复"), std::wstring::npos);
  EXPECT_EQ(Fuel(m_car), 3) << "the same file again adds nothing";
}

TEST_F(FuelRecordsTest, AnUnreadableFileIsOneClearMessageAndChangesNothing) {
  m_program.AddFuel(m_car, "2026-03-01", 12000, "300.00");
  TempFolder files(L"motavo-import");
  struct Case {
    const char* name;
    std::string bytes;
    const wchar_t* message;
  } const cases[] = {
      {"empty", "", L"文件是空的"},
      {"damaged", "日期,里程,升,单价,金额\r\n2026-03-05,12300,40,7.50,\"30", L"文件已损坏"},
      {"not a fuel log", "\x89PNG\r\n\x1a\n", L"无法识别这个文件"},
      {"missing", "", L"无法打开文件"},
  };
  for (const Case& c : cases) {
    const std::wstring path = files.Path() + FromUtf8(c.name) + L".csv";
    if (std::string(c.name) != "missing") WriteFileBytes(path, c.bytes);
    g_pickedFile = path;
    // Created anew for each case, so the count of one message below starts from zero.
    MessageRecorder answers(IDYES);
    EXPECT_FALSE(RunFuelImport(nullptr, m_program.Database(), m_car, PickTheFile)) << c.name;
    ASSERT_EQ(answers.Texts().size(), 1u) << c.name;
    // Position 0 means that the message must begin with this text, not merely contain it.
    EXPECT_EQ(answers.Texts()[0].find(c.message), 0u) << c.name << ": " << ToUtf8(answers.Texts()[0]);
    EXPECT_EQ(answers.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING)) << c.name;
    EXPECT_EQ(Fuel(m_car), 1) << c.name;
  }
}
