// A new car owner's first week, through the real Motavo.exe of a fresh copy of
// the program folder (skin library and skin package included): an online
// login with a new account, the guide, the car, fill-ups, a fee, an
// expense, a reminder and a service centre, every tab, the figures worked out
// by hand, changes and a deletion, the odometer typed in with the reminder it
// brings up, then a restart with an offline login that finds it all again.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "MotavoDriver.h"
#include "TestSupport.h"
#include "res/resource.h"
#include "sqlite3.h"
#include "win/Text.h"

namespace {
constexpr DWORD kStartMs = 30000;
// The guide shows two seconds after the main window found no car.
constexpr DWORD kGuideMs = 10000;
const std::wstring kOwner = FromUtf8(E2E_OWNER);
const std::wstring kOwnerPassword = FromUtf8(E2E_OWNER_PASSWORD);
constexpr const wchar_t* kMainCaption = L"Motavo";
constexpr const wchar_t* kLoginCaption = L"Motavo-登录";
constexpr const wchar_t* kPendingCaption = L"提醒任务查询";
constexpr const wchar_t* kCarName = L"一汽大众速腾1.6";

std::wstring WindowsPath(const std::string& unixPath) {
  std::wstring path = L"Z:" + FromUtf8(unixPath);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// The proxy address of the stand-in site the fixture started.
std::wstring SiteProxy() {
  std::string port = ReadFileBytes(WindowsPath(E2E_SITE_STATE_DIR) + L"\\port");
  while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  return port.empty() ? L"" : L"http://127.0.0.1:" + FromUtf8(port);
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
  std::wstring source = from + L"*" + L'\0';
  std::wstring target = to + L'\0';
  SHFILEOPSTRUCTW copy = {};
  copy.wFunc = FO_COPY;
  copy.pFrom = source.c_str();
  copy.pTo = target.c_str();
  copy.fFlags = FOF_NO_UI;
  return SHFileOperationW(&copy) == 0;
}

std::wstring DateText(const SYSTEMTIME& date) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%04d-%02d-%02d", date.wYear, date.wMonth, date.wDay);
  return text;
}

SYSTEMTIME DaysFrom(SYSTEMTIME date, int days) {
  FILETIME file;
  SystemTimeToFileTime(&date, &file);
  ULARGE_INTEGER value{{file.dwLowDateTime, file.dwHighDateTime}};
  value.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(days) * 24 * 3600 * 10000000LL);
  file = {value.LowPart, value.HighPart};
  FileTimeToSystemTime(&file, &date);
  return date;
}

SYSTEMTIME Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  now.wHour = now.wMinute = now.wSecond = now.wMilliseconds = 0;
  return now;
}

// The 28th of last month: the first fill-up, at the dealer, before the owner
// started the log book. Whatever day the walk runs, the records then span one
// calendar month, so the averages per month and per day have one divisor.
SYSTEMTIME DealerDay() {
  SYSTEMTIME day = Today();
  day.wDay = 28;
  if (day.wMonth == 1) {
    day.wMonth = 12;
    --day.wYear;
  } else {
    --day.wMonth;
  }
  return day;
}

// Rows of a tab's list without the hidden ID column.
using Rows = std::vector<std::vector<std::wstring>>;

std::string Show(const std::vector<std::wstring>& cells) {
  std::string text = "[";
  for (const auto& cell : cells) text += (text.size() > 1 ? " | " : "") + ToUtf8(cell);
  return text + "]";
}

// The expense figures of the main window, in the order of the panel.
struct Figures {
  std::wstring maintenance, repair, fuel, fees, other, monthTotal;
  std::wstring total, perDay, perMonth, perKilometre;
};

class FirstWeekTest : public testing::Test {
 protected:
  void SetUp() override {
    m_proxy = SiteProxy();
    ASSERT_FALSE(m_proxy.empty()) << "the e2e site fixture did not start";
    ASSERT_TRUE(CopyTree(DistFolder(), m_folder.Path())) << "copying the program folder";
    for (const wchar_t* file : {L"Motavo.exe", L"Facadix.dll", L"xp.skin", L"database.db",
                                L"config.ini", L"Img\\Car.jpg", L"Source\\ad.gif"})
      ASSERT_TRUE(FileExists(Program(file))) << "the program folder lacks " << ToUtf8(file);
    // The updater has a walk of its own; this one stays with Motavo.
    WritePrivateProfileStringW(L"sys", L"OpenUpdate", L"0", Program(L"config.ini").c_str());
    m_started = std::chrono::steady_clock::now();
  }

  void TearDown() override {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    std::printf("the walk took %.1f s and took %zu pictures in %s\r\n", seconds,
                m_driver.Shots().size(), ToUtf8(ShotFolder()).c_str());
  }

  static std::wstring ShotFolder() {
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder) + L"\\shots\\";
  }
  std::wstring Program(const std::wstring& name) const { return m_folder.Path() + name; }

  // ---- Start, login, close ------------------------------------------------

  void StartProgram() {
    ASSERT_TRUE(m_driver.Start(m_folder.Path(), m_proxy)) << "Motavo.exe did not start";
    m_login = m_driver.WaitForWindow(kLoginCaption, kStartMs);
    ASSERT_NE(m_login, nullptr) << "no login dialog";
  }

  void LogIn() {
    m_driver.Press(m_login, IDOK);
    ASSERT_TRUE(m_driver.WaitGone(m_login)) << "the login dialog stayed open";
    m_main = m_driver.WaitForWindow(kMainCaption);
    ASSERT_NE(m_main, nullptr) << "no main window after the login";
  }

  void CloseProgram() {
    m_driver.Press(m_main, ID_APP_EXIT);
    DWORD code = 99;
    ASSERT_TRUE(m_driver.WaitForExit(15000, &code)) << "Motavo did not end with its main window";
    EXPECT_EQ(code, 0u) << "Motavo ended with a failure code";
  }

  // ---- Main window ------------------------------------------------------------

  HWND Item(int id) const { return GetDlgItem(m_main, id); }

  // Runs a command of the main window and waits for the window it opens.
  HWND Open(int command, const std::wstring& caption) {
    m_driver.Press(m_main, command);
    HWND window = m_driver.WaitForWindow(caption);
    EXPECT_NE(window, nullptr) << "\"" << ToUtf8(caption) << "\" did not open";
    return window;
  }

  // Saves (or closes) a form and waits until it is gone.
  void Finish(HWND form, int button) {
    m_driver.Press(form, button);
    ASSERT_TRUE(m_driver.WaitGone(form)) << "\"" << ToUtf8(m_driver.Text(form)) << "\" stayed open";
  }

  void ShowTab(int tab) {
    m_driver.SelectTab(Item(IDC_MAIN_TABS), tab);
    ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.SelectedTab(Item(IDC_MAIN_TABS)) == tab; }));
  }

  void SelectRecord(int row) {
    m_driver.SelectRow(Item(IDC_MAIN_LIST), row);
    ASSERT_TRUE(m_driver.WaitFor([&] { return IsWindowEnabled(Item(IDC_MAIN_MODIFY)) != 0; }))
        << "selecting a record did not enable 修 改";
  }

  // The pending-reminder window with exactly this text, closed again.
  void ExpectPending(const std::wstring& text, const std::wstring& shot) {
    HWND pending = m_driver.WaitForWindow(kPendingCaption);
    ASSERT_NE(pending, nullptr) << "no reminder was announced";
    m_driver.Shot(pending, shot);
    EXPECT_EQ(ToUtf8(m_driver.Text(pending, IDC_REMINDERS_TEXT)), ToUtf8(text));
    Finish(pending, IDCANCEL);
  }

  Figures ShownFigures() const {
    auto text = [this](int id) { return m_driver.Text(m_main, id); };
    return {text(IDC_MAIN_MONTH_MAINTENANCE), text(IDC_MAIN_MONTH_REPAIR),
            text(IDC_MAIN_MONTH_FUEL),        text(IDC_MAIN_MONTH_FEES),
            text(IDC_MAIN_MONTH_OTHER),       text(IDC_MAIN_MONTH_TOTAL),
            text(IDC_MAIN_TOTAL),             text(IDC_MAIN_PER_DAY),
            text(IDC_MAIN_PER_MONTH),         text(IDC_MAIN_PER_KM)};
  }

  void ExpectFigures(const Figures& expected, const char* when) {
    Figures shown = ShownFigures();
    struct Row {
      const char* name;
      const std::wstring& shown;
      const std::wstring& expected;
    } rows[] = {{"本月保养", shown.maintenance, expected.maintenance},
                {"本月维修", shown.repair, expected.repair},
                {"本月加油", shown.fuel, expected.fuel},
                {"本月缴费", shown.fees, expected.fees},
                {"本月其它支出", shown.other, expected.other},
                {"本月总计", shown.monthTotal, expected.monthTotal},
                {"总计", shown.total, expected.total},
                {"平均每日", shown.perDay, expected.perDay},
                {"平均每月", shown.perMonth, expected.perMonth},
                {"平均每公里", shown.perKilometre, expected.perKilometre}};
    for (const Row& row : rows)
      EXPECT_EQ(ToUtf8(row.shown), ToUtf8(row.expected)) << row.name << " " << when;
  }

  // The list of a tab: its captions (the hidden ID aside) and its rows.
  void ExpectList(int tab, const std::vector<std::wstring>& captions, const Rows& rows) {
    ListContent list = m_driver.ReadList(Item(IDC_MAIN_LIST));
    std::vector<std::wstring> shownCaptions = list.captions;
    Rows shownRows;
    bool hasId = !shownCaptions.empty() && shownCaptions[0] == L"ID";
    if (hasId) shownCaptions.erase(shownCaptions.begin());
    for (auto row : list.rows) {
      if (hasId && !row.empty()) row.erase(row.begin());
      shownRows.push_back(row);
    }
    EXPECT_EQ(Show(shownCaptions), Show(captions)) << "captions of tab " << tab;
    ASSERT_EQ(shownRows.size(), rows.size()) << "rows of tab " << tab;
    for (std::size_t row = 0; row < rows.size(); ++row)
      EXPECT_EQ(Show(shownRows[row]), Show(rows[row])) << "tab " << tab << ", row " << row;
  }

  ListContent ListOfTab(int tab) {
    ShowTab(tab);
    return m_driver.ReadList(Item(IDC_MAIN_LIST));
  }

  // ---- The steps of the walk ---------------------------------------------------

  void FirstLoginOnline();
  void GuideWithoutACar();
  void CarOfTheOwner();
  void SecondStartOnline();
  void ServiceCentre();
  void FillUps();
  void FeeAndExpense();
  void ReminderAtTheOdometer();
  void EveryTab();
  void ChangesAndDeletion();
  void OdometerByHand();
  void LoginOfflineFromNowOn();
  void RestartOffline();
  void AsItWas();

  MotavoDriver m_driver{ShotFolder()};
  TempFolder m_folder{L"motavo-first-week"};
  std::wstring m_proxy;
  std::chrono::steady_clock::time_point m_started;
  HWND m_login = nullptr;
  HWND m_main = nullptr;
  int m_userId = -1;
  std::map<int, ListContent> m_listsBeforeClose;
  SYSTEMTIME m_reminderDay = DaysFrom(Today(), 30);
};

// Figures worked out by hand. Records: fill-up 1 on the dealer day of last
// month, 300.00; this month fill-up 2, 262.50; the fee 450.00; the expense
// 30.00. Readings: fill-ups at 820 and 1250 km.
//   month: fuel 262.5, fees 450.0, other 30.0, total 262.50 + 450 + 30 = 742.50
//   overall: 300 + 262.50 + 450 + 30 = 1042.50
//   months from last month to this month: 1, so per month 1042.50, per day 1042.50 / 30 = 34.75
//   kilometres 1250 - 820 = 430, per kilometre 1042.50 / 430 = 2.424... -> 2.42
const Figures kAfterTheWeek = {L"0.00", L"0.00", L"262.5", L"450.0", L"30.0", L"742.50",
                               L"1042.50", L"34.75", L"1042.50", L"2.42"};
// After the changes: fill-up 2 is 270.00, the fee 480.00, the expense deleted.
//   month: fuel 270.0, fees 480.0, other none, total 750.00
//   overall: 300 + 270 + 480 = 1050.00; per month 1050.00; per day 35.00
//   per kilometre 1050 / 430 = 2.441... -> 2.44
const Figures kAfterTheChanges = {L"0.00", L"0.00", L"270.0", L"480.0", L"0.00", L"750.00",
                                  L"1050.00", L"35.00", L"1050.00", L"2.44"};

void FirstWeekTest::FirstLoginOnline() {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  m_driver.Shot(m_login, L"login-first");
  EXPECT_TRUE(m_driver.ComboItems(GetDlgItem(m_login, IDC_LOGIN_ACCOUNT)).empty())
      << "a fresh program folder knows no account";
  m_driver.SetText(m_login, IDC_LOGIN_ACCOUNT, kOwner);
  m_driver.SetText(m_login, IDC_LOGIN_PASSWORD, kOwnerPassword);
  m_driver.SetChecked(m_login, IDC_LOGIN_REMEMBER, true);
  ASSERT_NO_FATAL_FAILURE(LogIn());
}

void FirstWeekTest::GuideWithoutACar() {
  m_driver.Shot(m_main, L"main-no-car");
  EXPECT_EQ(m_driver.ComboItems(Item(IDC_MAIN_CARS)).size(), 0u);
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_MAIN_ADD))) << "添 加 needs a car";
  EXPECT_EQ(m_driver.Text(m_main, IDC_MAIN_MONTH_TOTAL), L"0.00");
  HWND guide = m_driver.WaitForWindow(L"地图", kGuideMs);
  ASSERT_NE(guide, nullptr) << "no guide for an owner without a car";
  m_driver.Shot(guide, L"guide");
  Finish(guide, IDCANCEL);
}

// Until the profile sheet is part of the program, the car the owner would
// create there is written into the database between two runs.
void FirstWeekTest::CarOfTheOwner() {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(ToUtf8(Program(L"database.db")).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "select ID,IsUsual,PassWord from UserInfo where UserName=?;", -1,
                     &statement, nullptr);
  std::string name = ToGbk(kOwner);
  sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  bool found = sqlite3_step(statement) == SQLITE_ROW;
  if (found) {
    m_userId = sqlite3_column_int(statement, 0);
    EXPECT_EQ(sqlite3_column_int(statement, 1), 1) << "the account counts as used here";
    const char* stored = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
    EXPECT_NE(std::string(stored ? stored : ""), ToGbk(kOwnerPassword))
        << "the password is stored in the clear";
  }
  sqlite3_finalize(statement);
  EXPECT_TRUE(found) << "the online login stored no local account";
  std::string sql = ToGbk(L"insert into VehicleInfo (Maker,Model,PurchaseDate,StartOdometer,"
                          L"CurrentOdometer,UserID,IsDel) values ('一汽大众','速腾 1.6','" +
                          DateText(DealerDay()) + L"',800,800," + std::to_wstring(m_userId) +
                          L",'0');");
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

void FirstWeekTest::SecondStartOnline() {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_EQ(m_driver.Text(m_login, IDC_LOGIN_ACCOUNT), kOwner);
  EXPECT_TRUE(m_driver.Checked(m_login, IDC_LOGIN_REMEMBER));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_EQ(m_driver.Text(m_main, IDC_MAIN_CARS), kCarName);
  // The lower part with the tabs opens collapsed; the owner opens it.
  EXPECT_EQ(m_driver.Text(m_main, IDC_MAIN_EXPAND), L"▼");
  m_driver.Press(m_main, IDC_MAIN_EXPAND);
  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Text(m_main, IDC_MAIN_EXPAND) == L"▲"; }));
  m_driver.Shot(m_main, L"main-with-car");
}

void FirstWeekTest::ServiceCentre() {
  HWND form = Open(ID_SET_SERVICE_CENTRE, L"维修中心");
  ASSERT_NE(form, nullptr);
  m_driver.SetText(form, IDC_SERVICE_COMPANY, L"城东汽修厂");
  m_driver.SetText(form, IDC_SERVICE_CONTACT, L"李师傅");
  m_driver.SetText(form, IDC_SERVICE_PHONE, L"010-66668888");
  m_driver.SetText(form, IDC_SERVICE_ADDRESS, L"北京市东城区\r\n东直门外大街1号");
  m_driver.SetText(form, IDC_SERVICE_COMMENTS, L"特约维修站");
  m_driver.Shot(form, L"service-centre");
  ASSERT_NO_FATAL_FAILURE(Finish(form, IDC_SERVICE_SAVE));
}

void FirstWeekTest::FillUps() {
  // The first receipt: at the dealer, last month. The form works the litres out.
  HWND fuel = Open(ID_BOOK_FUEL, L"加油记录");
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_ODOMETER), L"800") << "the car's reading is proposed";
  m_driver.SetDate(fuel, IDC_FUEL_DATE, DealerDay());
  m_driver.SetText(fuel, IDC_FUEL_ODOMETER, L"820");
  m_driver.SetText(fuel, IDC_FUEL_INFO, L"92#");
  m_driver.SetText(fuel, IDC_FUEL_MONEY, L"300");
  m_driver.SetText(fuel, IDC_FUEL_PRICE, L"7.5");
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_AMOUNT), L"40.00") << "300 yuan at 7.50 a litre";
  m_driver.Shot(fuel, L"fuel-first");
  ASSERT_NO_FATAL_FAILURE(Finish(fuel, IDC_FUEL_SAVE));

  // Today's fill-up, from the fuel tab: the last price and reading are proposed.
  EXPECT_EQ(m_driver.SelectedTab(Item(IDC_MAIN_TABS)), 2);
  fuel = Open(IDC_MAIN_ADD, L"加油记录");
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_ODOMETER), L"820");
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_PRICE), L"7.50");
  m_driver.SetText(fuel, IDC_FUEL_ODOMETER, L"1250");
  m_driver.SetText(fuel, IDC_FUEL_INFO, L"92#");
  m_driver.SetText(fuel, IDC_FUEL_MONEY, L"262.5");
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_AMOUNT), L"35.00");
  m_driver.SetText(fuel, IDC_FUEL_COMMENTS, L"第一周");
  m_driver.Shot(fuel, L"fuel-second");
  ASSERT_NO_FATAL_FAILURE(Finish(fuel, IDC_FUEL_SAVE));
}

void FirstWeekTest::FeeAndExpense() {
  ASSERT_NO_FATAL_FAILURE(ShowTab(4));
  HWND fee = Open(IDC_MAIN_ADD, L"支出/缴费记录");
  ASSERT_NE(fee, nullptr);
  m_driver.SetText(fee, IDC_PAYMENT_DESCRIPTION, L"车船税");
  m_driver.SetText(fee, IDC_PAYMENT_MONEY, L"450");
  m_driver.SetText(fee, IDC_PAYMENT_COMMENTS, L"全年");
  m_driver.Shot(fee, L"fee");
  ASSERT_NO_FATAL_FAILURE(Finish(fee, IDC_PAYMENT_SAVE));

  HWND expense = Open(ID_BOOK_OTHER, L"支出/缴费记录");
  ASSERT_NE(expense, nullptr);
  EXPECT_EQ(m_driver.SelectedTab(Item(IDC_MAIN_TABS)), 5);
  std::vector<std::wstring> offered = m_driver.ComboItems(GetDlgItem(expense, IDC_PAYMENT_DESCRIPTION));
  EXPECT_EQ(Show(offered), Show({L" "})) << "no expense described yet: the blank entry alone";
  m_driver.SetText(expense, IDC_PAYMENT_DESCRIPTION, L"洗车");
  m_driver.SetText(expense, IDC_PAYMENT_MONEY, L"30");
  m_driver.Shot(expense, L"expense");
  ASSERT_NO_FATAL_FAILURE(Finish(expense, IDC_PAYMENT_SAVE));
}

void FirstWeekTest::ReminderAtTheOdometer() {
  ASSERT_NO_FATAL_FAILURE(ShowTab(6));
  HWND reminder = Open(IDC_MAIN_ADD, L"定制提醒");
  ASSERT_NE(reminder, nullptr);
  EXPECT_TRUE(m_driver.Checked(reminder, IDC_REMINDER_DATE_OR_KM));
  EXPECT_EQ(m_driver.Text(reminder, IDC_REMINDER_KILOMETRES), L"1250")
      << "the form proposes the car's reading";
  m_driver.SetText(reminder, IDC_REMINDER_DESCRIPTION, L"换机油");
  m_driver.SetDate(reminder, IDC_REMINDER_DATE, m_reminderDay);
  m_driver.SetText(reminder, IDC_REMINDER_DETAILS, L"首保前");
  m_driver.Shot(reminder, L"reminder");
  ASSERT_NO_FATAL_FAILURE(Finish(reminder, IDC_REMINDER_SAVE));
  // Due at once: the reading is already reached.
  ASSERT_NO_FATAL_FAILURE(ExpectPending(L"\r\n*提 示  \r\n" + DateText(m_reminderDay) +
                                            L" 或 里程表达到 1250\r\n换机油\r\n\r\n",
                                        L"reminder-due-now"));
}

void FirstWeekTest::EveryTab() {
  const std::wstring today = DateText(Today());
  const std::wstring dealer = DateText(DealerDay());
  const std::vector<std::wstring> visitColumns = {L"维修时间", L"描述",     L"里程表",
                                                  L"总开销",   L"服务中心", L"备注"};
  struct TabCase {
    int tab;
    std::vector<std::wstring> captions;
    Rows rows;
  } cases[] = {
      {0, visitColumns, {}},
      {1, visitColumns, {}},
      {2,
       {L"加油时间", L"里程表", L"加油量", L"单价", L"花费", L"燃油信息", L"详细描述"},
       {{today, L"1250", L"35.0", L"7.5", L"262.5", L"92#", L"第一周"},
        {dealer, L"820", L"40.0", L"7.5", L"300.0", L"92#", L""}}},
      {3, {L"配件名称", L"配件编号", L"单价", L"配件描述"}, {}},
      {4, {L"支出时间", L"明细", L"支出", L"备注"}, {{today, L"车船税", L"450.0", L"全年"}}},
      {5, {L"支出时间", L"明细", L"支出", L"备注"}, {{today, L"洗车", L"30.0", L""}}},
      {6,
       {L"定制时间", L"里程表", L"提醒", L"结束", L"详细描述"},
       {{DateText(m_reminderDay), L"1250", L"换机油", L"0", L"首保前"}}},
      {7,
       {L"联系人", L"厂商名称", L"联系电话", L"联系地址", L"详细描述"},
       {{L"李师傅", L"城东汽修厂", L"010-66668888", L"北京市东城区\r\n东直门外大街1号",
         L"特约维修站"}}},
  };
  for (const TabCase& c : cases) {
    ASSERT_NO_FATAL_FAILURE(ShowTab(c.tab));
    ExpectList(c.tab, c.captions, c.rows);
    if (c.tab == 2 || c.tab == 6) m_driver.Shot(m_main, L"tab-" + std::to_wstring(c.tab));
  }
  // The community tab shows the news page in place of the list.
  ASSERT_NO_FATAL_FAILURE(ShowTab(8));
  EXPECT_FALSE(IsWindowVisible(Item(IDC_MAIN_LIST))) << "the list stays over the news page";
  m_driver.Shot(m_main, L"tab-8-news");
  ExpectFigures(kAfterTheWeek, "after the first week");
}

void FirstWeekTest::ChangesAndDeletion() {
  // Today's fill-up was 270.00, not 262.50: the litres follow the money.
  ASSERT_NO_FATAL_FAILURE(ShowTab(2));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND fuel = Open(IDC_MAIN_MODIFY, L"加油记录");
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_ODOMETER), L"1250");
  // Shown as written: money with two decimals, litres with three.
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_MONEY), L"262.50");
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_AMOUNT), L"35.000");
  m_driver.SetText(fuel, IDC_FUEL_MONEY, L"270");
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_AMOUNT), L"36.00");
  m_driver.Shot(fuel, L"fuel-modify");
  ASSERT_NO_FATAL_FAILURE(Finish(fuel, IDC_FUEL_SAVE));

  // Modify with no record selected only warns.
  ASSERT_NO_FATAL_FAILURE(ShowTab(4));
  m_driver.Press(m_main, IDC_MAIN_MODIFY);
  ASSERT_TRUE(m_driver.AnswerMessage(L"请选择要修改的记录", MB_OK, IDOK, L"modify-nothing-selected"));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND fee = Open(IDC_MAIN_MODIFY, L"支出/缴费记录");
  ASSERT_NE(fee, nullptr);
  EXPECT_EQ(m_driver.Text(fee, IDC_PAYMENT_DESCRIPTION), L"车船税");
  m_driver.SetText(fee, IDC_PAYMENT_MONEY, L"480");
  m_driver.Shot(fee, L"fee-modify");
  ASSERT_NO_FATAL_FAILURE(Finish(fee, IDC_PAYMENT_SAVE));

  // The car wash goes.
  ASSERT_NO_FATAL_FAILURE(ShowTab(5));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  m_driver.Press(m_main, IDC_MAIN_DELETE);
  ASSERT_TRUE(m_driver.AnswerMessage(L"确定要删除吗？", MB_YESNO, IDYES, L"delete-expense"));
  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.ReadList(Item(IDC_MAIN_LIST)).rows.empty(); }))
      << "the deleted expense is still listed";

  // The oil change moves to 1500 km, by the odometer only: not due now.
  ASSERT_NO_FATAL_FAILURE(ShowTab(6));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND reminder = Open(IDC_MAIN_MODIFY, L"定制提醒");
  ASSERT_NE(reminder, nullptr);
  EXPECT_EQ(m_driver.Text(reminder, IDC_REMINDER_DESCRIPTION), L"换机油");
  m_driver.Press(reminder, IDC_REMINDER_BY_KM);
  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Checked(reminder, IDC_REMINDER_BY_KM); }));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(reminder, IDC_REMINDER_DATE)));
  m_driver.SetText(reminder, IDC_REMINDER_KILOMETRES, L"1500");
  m_driver.Shot(reminder, L"reminder-modify");
  ASSERT_NO_FATAL_FAILURE(Finish(reminder, IDC_REMINDER_SAVE));

  // The garage's new number.
  ASSERT_NO_FATAL_FAILURE(ShowTab(7));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND centre = Open(IDC_MAIN_MODIFY, L"维修中心");
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(m_driver.Text(centre, IDC_SERVICE_ADDRESS), L"北京市东城区\r\n东直门外大街1号");
  m_driver.SetText(centre, IDC_SERVICE_PHONE, L"010-66669999");
  ASSERT_NO_FATAL_FAILURE(Finish(centre, IDC_SERVICE_SAVE));
  ExpectList(7, {L"联系人", L"厂商名称", L"联系电话", L"联系地址", L"详细描述"},
             {{L"李师傅", L"城东汽修厂", L"010-66669999", L"北京市东城区\r\n东直门外大街1号",
               L"特约维修站"}});
  ExpectFigures(kAfterTheChanges, "after the changes");
}

void FirstWeekTest::OdometerByHand() {
  HWND odometer = Open(IDC_MAIN_ODOMETER, L"更新里程表");
  ASSERT_NE(odometer, nullptr);
  EXPECT_EQ(m_driver.Text(odometer, IDC_ODOMETER_VALUE), L"1250");
  m_driver.SetText(odometer, IDC_ODOMETER_VALUE, L"1500");
  m_driver.Shot(odometer, L"odometer");
  m_driver.Press(odometer, IDOK);
  ASSERT_NO_FATAL_FAILURE(
      ExpectPending(L"\r\n*提 示  \r\n里程表达到 1500\r\n换机油\r\n\r\n", L"reminder-at-1500"));
  ASSERT_TRUE(m_driver.WaitGone(odometer));
  // The figures take their readings from the records, not from the odometer.
  ExpectFigures(kAfterTheChanges, "after the odometer update");
}

void FirstWeekTest::LoginOfflineFromNowOn() {
  HWND settings = Open(ID_SET_SYSTEM, L"设置");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(m_driver.Checked(settings, IDC_SET_WEBLOGIN));
  EXPECT_FALSE(m_driver.Checked(settings, IDC_SET_OPENUPDATE));
  m_driver.SetChecked(settings, IDC_SET_WEBLOGIN, false);
  m_driver.Shot(settings, L"settings");
  ASSERT_NO_FATAL_FAILURE(Finish(settings, IDOK));
  for (int tab = 0; tab < 8; ++tab) m_listsBeforeClose[tab] = ListOfTab(tab);
}

void FirstWeekTest::RestartOffline() {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  m_driver.Shot(m_login, L"login-offline");
  EXPECT_EQ(Show(m_driver.ComboItems(GetDlgItem(m_login, IDC_LOGIN_ACCOUNT))), Show({kOwner}));
  EXPECT_EQ(m_driver.Text(m_login, IDC_LOGIN_PASSWORD).size(), kOwnerPassword.size())
      << "the remembered password is filled in";
  ASSERT_NO_FATAL_FAILURE(LogIn());
  // The oil change is still due at 1500 km: announced once the window has painted.
  ASSERT_NO_FATAL_FAILURE(
      ExpectPending(L"\r\n*提 示  \r\n里程表达到 1500\r\n换机油\r\n\r\n", L"reminder-at-start"));
}

void FirstWeekTest::AsItWas() {
  EXPECT_EQ(m_driver.Text(m_main, IDC_MAIN_CARS), kCarName);
  m_driver.Press(m_main, IDC_MAIN_EXPAND);
  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Text(m_main, IDC_MAIN_EXPAND) == L"▲"; }));
  m_driver.Shot(m_main, L"main-after-restart");
  ExpectFigures(kAfterTheChanges, "after the restart");
  for (const auto& [tab, before] : m_listsBeforeClose) {
    ListContent now = ListOfTab(tab);
    EXPECT_EQ(now.rows, before.rows) << "the records of tab " << tab << " changed on the way";
  }
  // The reading typed in before is the one the odometer form proposes now.
  HWND odometer = Open(IDC_MAIN_ODOMETER, L"更新里程表");
  ASSERT_NE(odometer, nullptr);
  EXPECT_EQ(m_driver.Text(odometer, IDC_ODOMETER_VALUE), L"1500");
  m_driver.Press(odometer, IDCANCEL);
  // Leaving the form rewrites the same reading and checks the reminders again.
  ASSERT_NO_FATAL_FAILURE(
      ExpectPending(L"\r\n*提 示  \r\n里程表达到 1500\r\n换机油\r\n\r\n", L"reminder-again"));
}

TEST_F(FirstWeekTest, NewOwnerFirstWeekThroughTheRealProgram) {
  // Day one: a new account, online, and no car yet.
  ASSERT_NO_FATAL_FAILURE(FirstLoginOnline());
  ASSERT_NO_FATAL_FAILURE(GuideWithoutACar());
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  ASSERT_NO_FATAL_FAILURE(CarOfTheOwner());

  // The week's records.
  ASSERT_NO_FATAL_FAILURE(SecondStartOnline());
  ASSERT_NO_FATAL_FAILURE(ServiceCentre());
  ASSERT_NO_FATAL_FAILURE(FillUps());
  ASSERT_NO_FATAL_FAILURE(FeeAndExpense());
  ASSERT_NO_FATAL_FAILURE(ReminderAtTheOdometer());
  ASSERT_NO_FATAL_FAILURE(EveryTab());
  ASSERT_NO_FATAL_FAILURE(ChangesAndDeletion());
  ASSERT_NO_FATAL_FAILURE(OdometerByHand());
  ASSERT_NO_FATAL_FAILURE(LoginOfflineFromNowOn());
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  wchar_t webLogin[8] = {};
  GetPrivateProfileStringW(L"sys", L"WebLogin", L"", webLogin, 8, Program(L"config.ini").c_str());
  EXPECT_STREQ(webLogin, L"0") << "the settings dialog left online login on";

  // The next morning, offline.
  ASSERT_NO_FATAL_FAILURE(RestartOffline());
  ASSERT_NO_FATAL_FAILURE(AsItWas());
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

}  // namespace
