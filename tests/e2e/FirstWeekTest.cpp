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

#include <algorithm>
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
// The system's caption of a message box that has none of its own.
constexpr const wchar_t* kNoCaption = L"错误";
constexpr const wchar_t* kCarName = L"一汽大众速腾1.6";

std::wstring WindowsPath(const std::string& unixPath) {
  std::wstring path = L"Z:" + FromUtf8(unixPath);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// The proxy address of the site the fixture started.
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

// The owner's photo of his car: 480 x 320 pixels, twice the picture box.
// A red body with two dark wheels on a pale blue sky, as a 24-bit bitmap.
std::string CarPhotoBmp() {
  constexpr int kWidth = 480, kHeight = 320;
  constexpr int kRowBytes = kWidth * 3;  // a multiple of four: no padding
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = kWidth;
  info.biHeight = kHeight;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + kRowBytes * kHeight;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
  for (int y = kHeight - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < kWidth; ++x) {
      int r = 200, g = 225, b = 245;
      bool body = x > 60 && x < 420 && y > 150 && y < 240;
      bool roof = x > 140 && x < 330 && y > 90 && y <= 150;
      int front = (x - 130) * (x - 130) + (y - 245) * (y - 245);
      int rear = (x - 350) * (x - 350) + (y - 245) * (y - 245);
      if (body || roof) r = 200, g = 30, b = 30;
      if (front < 40 * 40 || rear < 40 * 40) r = g = b = 40;
      bytes += static_cast<char>(b);
      bytes += static_cast<char>(g);
      bytes += static_cast<char>(r);
    }
  }
  return bytes;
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
    // The folder as delivered: Novaleap starts beside Motavo at every start,
    // finds no manifest on the site and ends without a word.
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
    EXPECT_FALSE(m_driver.HasSelection(pending, IDC_REMINDERS_TEXT))
        << "the reminder text is shown all selected";
    Finish(pending, IDCANCEL);
  }

  Figures ShownFigures() const {
    auto text = [this](int id) { return m_driver.Text(m_main, id); };
    return {text(IDC_MAIN_MONTH_MAINTENANCE),
            text(IDC_MAIN_MONTH_REPAIR),
            text(IDC_MAIN_MONTH_FUEL),
            text(IDC_MAIN_MONTH_FEES),
            text(IDC_MAIN_MONTH_OTHER),
            text(IDC_MAIN_MONTH_TOTAL),
            text(IDC_MAIN_TOTAL),
            text(IDC_MAIN_PER_DAY),
            text(IDC_MAIN_PER_MONTH),
            text(IDC_MAIN_PER_KM)};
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
  void GuideToTheNewCar();
  void CarProfile(HWND sheet);
  void CarPicture(HWND sheet);
  void ServiceCentre();
  void FillUps();
  void FeeAndExpense();
  void PartsBookAndMaintenance();
  void AddPart(HWND form, const std::wstring& name, const std::wstring& number,
               const std::wstring& price, const std::wstring& comments, const std::wstring& shot);
  void PickPart(HWND visit, bool addToBook, const std::wstring& quantity);
  void ReminderAtTheOdometer();
  void EveryTab();
  void ChangesAndDeletion();
  void OdometerByHand();
  void Chart();
  void LoginOfflineFromNowOn();
  void RestartOffline();
  void AsItWas();
  void ProfileChanged();
  void OilChanged();
  void StoredAsExpected();
  void BackupTaken();

  // The folders go after the driver has ended a program the walk left running.
  TempFolder m_folder{L"motavo-first-week"};
  TempFolder m_photos{L"motavo-owner-photos"};
  MotavoDriver m_driver{ShotFolder()};
  std::wstring m_proxy;
  std::chrono::steady_clock::time_point m_started;
  HWND m_login = nullptr;
  HWND m_main = nullptr;
  std::map<int, ListContent> m_listsBeforeClose;
  SYSTEMTIME m_reminderDay = DaysFrom(Today(), 30);
};

// Figures worked out by hand. Records: fill-up 1 on the dealer day of last
// month, 300.00; this month fill-up 2, 262.50; the first service, 385.00
// (labour 100 + a filter 1 x 45.00 + oil 4 x 60.00, no discount, no tax); the
// fee 450.00; the expense 30.00. Readings: fill-ups at 820 and 1250 km, the
// service at 1250 km.
//   month: maintenance 385.0, fuel 262.5, fees 450.0, other 30.0,
//          total 385 + 262.50 + 450 + 30 = 1127.50
//   overall: 300 + 1127.50 = 1427.50
//   months from last month to this month: 1, so per month 1427.50,
//   per day 1427.50 / 30 = 47.583... -> 47.58
//   kilometres 1250 - 820 = 430, per kilometre 1427.50 / 430 = 3.319... -> 3.32
const Figures kAfterTheWeek = {L"385.0",   L"0.00",    L"262.5", L"450.0",   L"30.0",
                               L"1127.50", L"1427.50", L"47.58", L"1427.50", L"3.32"};
// After the changes: fill-up 2 is 270.00, the fee 480.00, the expense deleted.
//   month: 385 + 270 + 480 = 1135.00; overall 300 + 1135 = 1435.00
//   per month 1435.00, per day 47.833... -> 47.83, per kilometre 1435 / 430 = 3.337... -> 3.34
const Figures kAfterTheChanges = {L"385.0",   L"0.00",    L"270.0", L"480.0",   L"0.00",
                                  L"1135.00", L"1435.00", L"47.83", L"1435.00", L"3.34"};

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

void FirstWeekTest::GuideToTheNewCar() {
  m_driver.Shot(m_main, L"main-no-car");
  EXPECT_EQ(m_driver.ComboItems(Item(IDC_MAIN_CARS)).size(), 0u);
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_MAIN_ADD))) << "添 加 needs a car";
  EXPECT_EQ(m_driver.Text(m_main, IDC_MAIN_MONTH_TOTAL), L"0.00");
  HWND guide = m_driver.WaitForWindow(L"地图", kGuideMs);
  ASSERT_NE(guide, nullptr) << "no guide for an owner without a car";
  m_driver.Shot(guide, L"guide");
  m_driver.Press(guide, IDOK);  // 是
  HWND sheet = m_driver.WaitForWindow(L"爱车档案");
  ASSERT_NE(sheet, nullptr) << "是 in the guide opened no car profile";
  ASSERT_NO_FATAL_FAILURE(CarProfile(sheet));
  ASSERT_NO_FATAL_FAILURE(CarPicture(sheet));
  m_driver.Click(sheet, IDOK);
  ASSERT_TRUE(m_driver.WaitGone(sheet)) << "the car profile stayed open after 保 存";

  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Text(m_main, IDC_MAIN_CARS) == kCarName; }))
      << "the new car is not selected: " << ToUtf8(m_driver.Text(m_main, IDC_MAIN_CARS));
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_MAIN_ADD)));
  RECT picture;
  GetWindowRect(Item(IDC_MAIN_PICTURE), &picture);
  EXPECT_EQ(picture.right - picture.left, 240) << "the photo is fitted into 240 x 160";
  EXPECT_EQ(picture.bottom - picture.top, 160);
  EXPECT_TRUE(FileExists(Program(L"Img\\Kaldo0001.bmp"))) << "the photo was not imported";

  // The lower part with the tabs opens collapsed; the owner opens it.
  EXPECT_EQ(m_driver.Text(m_main, IDC_MAIN_EXPAND), L"▼");
  m_driver.Press(m_main, IDC_MAIN_EXPAND);
  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Text(m_main, IDC_MAIN_EXPAND) == L"▲"; }));
  m_driver.Shot(m_main, L"main-with-car");
}

void FirstWeekTest::CarProfile(HWND sheet) {
  HWND basic = m_driver.PageWith(sheet, IDC_CAR_MAKER);
  ASSERT_NE(basic, nullptr) << "no basic page in the car profile";
  m_driver.SetText(basic, IDC_CAR_MAKER, L"一汽大众");
  m_driver.SetText(basic, IDC_CAR_MODEL, L"速腾 1.6");
  m_driver.SetText(basic, IDC_CAR_VIN, L"LFV2A21K8A3000001");
  m_driver.SetText(basic, IDC_CAR_STYLE, L"三厢轿车");
  m_driver.SetText(basic, IDC_CAR_ODOMETER, L"800");
  m_driver.Shot(sheet, L"profile-basic");

  m_driver.Press(sheet, IDC_VEHICLE_PURCHASE);
  HWND purchase = m_driver.PageWith(sheet, IDC_CAR_PURCHASE_PRICE);
  ASSERT_NE(purchase, nullptr);
  ASSERT_TRUE(m_driver.WaitFor([&] { return IsWindowVisible(purchase) != 0; }));
  m_driver.SetDate(purchase, IDC_CAR_PURCHASE_DATE, DealerDay());
  m_driver.SetText(purchase, IDC_CAR_PURCHASE_PRICE, L"128000");
  m_driver.SetText(purchase, IDC_CAR_PURCHASE_FEE, L"2000");
  m_driver.SetText(purchase, IDC_CAR_PURCHASE_TAX, L"10940");
  m_driver.SetText(purchase, IDC_CAR_PURCHASED_FROM, L"一汽大众4S店");
  m_driver.Shot(sheet, L"profile-purchase");
}

void FirstWeekTest::CarPicture(HWND sheet) {
  std::wstring photo = m_photos.Path() + L"my-car.bmp";
  WriteFileBytes(photo, CarPhotoBmp());
  m_driver.Press(sheet, IDC_VEHICLE_BODY);
  HWND body = m_driver.PageWith(sheet, IDC_CAR_CHANGE_PICTURE);
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(m_driver.WaitFor([&] { return IsWindowVisible(body) != 0; }));
  m_driver.SetText(body, IDC_CAR_PAINT_CODE, L"糖果白");
  m_driver.Press(body, IDC_CAR_CHANGE_PICTURE);
  HWND open = m_driver.WaitForWindow(L"打开");
  ASSERT_NE(open, nullptr) << "更换图片 opened no file dialog";
  m_driver.Shot(open, L"profile-choose-photo");
  // The file name box of the system's open dialog.
  constexpr int kFileNameBox = 0x47C;
  m_driver.SetText(open, kFileNameBox, photo);
  m_driver.Press(open, IDOK);
  ASSERT_TRUE(m_driver.WaitGone(open)) << "the file dialog did not take " << ToUtf8(photo);
  m_driver.Shot(sheet, L"profile-photo");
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
  // Saved before the money is typed: the form asks for it and stays open.
  m_driver.Press(fuel, IDC_FUEL_SAVE);
  ASSERT_TRUE(m_driver.AnswerMessage(kNoCaption, L"请注意，标有\"*\"为必填项。", MB_OK, IDOK,
                                     L"fuel-no-money"));
  ASSERT_TRUE(IsWindowVisible(fuel));
  m_driver.SetText(fuel, IDC_FUEL_MONEY, L"300");
  m_driver.SetText(fuel, IDC_FUEL_PRICE, L"7.5");
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_AMOUNT), L"40.000") << "300 yuan at 7.50 a litre";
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
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_AMOUNT), L"35.000");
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
  std::vector<std::wstring> offered =
      m_driver.ComboItems(GetDlgItem(expense, IDC_PAYMENT_DESCRIPTION));
  EXPECT_EQ(Show(offered), Show({L" "})) << "no expense described yet: the blank entry alone";
  m_driver.SetText(expense, IDC_PAYMENT_DESCRIPTION, L"洗车");
  m_driver.SetText(expense, IDC_PAYMENT_MONEY, L"30");
  m_driver.Shot(expense, L"expense");
  ASSERT_NO_FATAL_FAILURE(Finish(expense, IDC_PAYMENT_SAVE));
}

void FirstWeekTest::AddPart(HWND form, const std::wstring& name, const std::wstring& number,
                            const std::wstring& price, const std::wstring& comments,
                            const std::wstring& shot) {
  m_driver.SetText(form, IDC_PART_NAME, name);
  m_driver.SetText(form, IDC_PART_NUMBER, number);
  m_driver.SetText(form, IDC_PART_PRICE, price);
  m_driver.SetText(form, IDC_PART_COMMENTS, comments);
  m_driver.Shot(form, shot);
  ASSERT_NO_FATAL_FAILURE(Finish(form, IDOK));
}

// One changed part from the parts book through the picker, optionally
// entered into the book from there first.
void FirstWeekTest::PickPart(HWND visit, bool addToBook, const std::wstring& quantity) {
  m_driver.Press(visit, IDC_MAINT_ADD_PART);
  HWND picker = m_driver.WaitForWindow(L"Dialog");
  ASSERT_NE(picker, nullptr) << "+ opened no part picker";
  if (addToBook) {
    m_driver.Press(picker, IDC_PICK_NEW);
    HWND part = m_driver.WaitForWindow(L"配件信息");
    ASSERT_NE(part, nullptr) << "新增 opened no part entry form";
    ASSERT_NO_FATAL_FAILURE(
        AddPart(part, L"机油", L"5W-30 1L", L"60", L"全合成", L"part-from-picker"));
    ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Text(picker, IDC_PICK_NAME) == L"机油"; }))
        << "the picker does not show the part just entered";
    EXPECT_EQ(m_driver.Text(picker, IDC_PICK_NUMBER), L"5W-30 1L");
  } else {
    EXPECT_EQ(m_driver.Text(picker, IDC_PICK_NAME), L"机油滤清器");
    EXPECT_EQ(m_driver.Text(picker, IDC_PICK_NUMBER), L"W719/30");
    EXPECT_EQ(m_driver.Text(picker, IDC_PICK_PRICE), L"45");
  }
  EXPECT_EQ(m_driver.Text(picker, IDC_PICK_QUANTITY), L"1");
  m_driver.SetText(picker, IDC_PICK_QUANTITY, quantity);
  m_driver.Shot(picker, addToBook ? L"picker-oil" : L"picker-filter");
  ASSERT_NO_FATAL_FAILURE(Finish(picker, IDC_PICK_SAVE));
}

void FirstWeekTest::PartsBookAndMaintenance() {
  // The filter goes into the parts book from its tab.
  ASSERT_NO_FATAL_FAILURE(ShowTab(3));
  HWND part = Open(IDC_MAIN_ADD, L"配件信息");
  ASSERT_NE(part, nullptr);
  ASSERT_NO_FATAL_FAILURE(AddPart(part, L"机油滤清器", L"W719/30", L"45", L"原厂", L"part"));

  // The first service: labour, the filter and four litres of oil.
  ASSERT_NO_FATAL_FAILURE(ShowTab(1));
  HWND visit = Open(IDC_MAIN_ADD, L"保养/维修");
  ASSERT_NE(visit, nullptr);
  EXPECT_EQ(m_driver.Text(visit, IDC_MAINT_ODOMETER), L"1250") << "the car's reading is proposed";
  EXPECT_EQ(m_driver.Text(visit, IDC_MAINT_DISCOUNT), L"10");
  m_driver.SetText(visit, IDC_MAINT_DESCRIPTION, L"首次保养");
  m_driver.SetText(visit, IDC_MAINT_SERVICE, L"城东汽修厂");
  m_driver.SetText(visit, IDC_MAINT_ORDER, L"A0001");
  m_driver.SetText(visit, IDC_MAINT_COMMENTS, L"换机油和机滤");
  m_driver.SetText(visit, IDC_MAINT_LABOUR, L"100");
  ASSERT_NO_FATAL_FAILURE(PickPart(visit, false, L"1"));
  ASSERT_NO_FATAL_FAILURE(PickPart(visit, true, L"4"));
  EXPECT_EQ(m_driver.Text(visit, IDC_MAINT_PARTS), L"285") << "45.00 + 4 x 60.00";
  EXPECT_EQ(m_driver.Text(visit, IDC_MAINT_TOTAL), L"385") << "100 + 285, no discount, no tax";
  ListContent parts = m_driver.ReadList(GetDlgItem(visit, IDC_MAINT_PART_LIST));
  ASSERT_EQ(parts.rows.size(), 2u);
  // The part picked last is listed first.
  EXPECT_EQ(Show({parts.rows[0].begin() + 1, parts.rows[0].end()}),
            Show({L"4", L"机油", L"5W-30 1L", L"240.00", L"全合成"}));
  EXPECT_EQ(Show({parts.rows[1].begin() + 1, parts.rows[1].end()}),
            Show({L"1", L"机油滤清器", L"W719/30", L"45.00", L"原厂"}));
  m_driver.Shot(visit, L"maintenance");
  ASSERT_NO_FATAL_FAILURE(Finish(visit, IDC_MAINT_SAVE));
}

void FirstWeekTest::ReminderAtTheOdometer() {
  ASSERT_NO_FATAL_FAILURE(ShowTab(6));
  HWND reminder = Open(IDC_MAIN_ADD, L"定制提醒");
  ASSERT_NE(reminder, nullptr);
  EXPECT_TRUE(m_driver.Checked(reminder, IDC_REMINDER_DATE_OR_KM));
  EXPECT_EQ(m_driver.Text(reminder, IDC_REMINDER_KILOMETRES), L"1250")
      << "the form proposes the car's reading";
  std::vector<std::wstring> offered =
      m_driver.ComboItems(GetDlgItem(reminder, IDC_REMINDER_DESCRIPTION));
  EXPECT_NE(std::find(offered.begin(), offered.end(), L"保养-首次保养"), offered.end())
      << "the service described today is not offered as a reminder";
  m_driver.SetText(reminder, IDC_REMINDER_DESCRIPTION, L"换机油");
  m_driver.SetDate(reminder, IDC_REMINDER_DATE, m_reminderDay);
  m_driver.SetText(reminder, IDC_REMINDER_DETAILS, L"首保前");
  m_driver.Shot(reminder, L"reminder");
  ASSERT_NO_FATAL_FAILURE(Finish(reminder, IDC_REMINDER_SAVE));
  // Due at once: the reading is already reached.
  ASSERT_NO_FATAL_FAILURE(ExpectPending(
      L"\r\n*提 示  \r\n" + DateText(m_reminderDay) + L" 或 里程表达到 1250\r\n换机油\r\n\r\n",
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
      {1,
       {L"保养时间", L"保养项目", L"里程表", L"总计花费", L"维修地点", L"详细描述"},
       {{today, L"首次保养", L"1250", L"385.00", L"城东汽修厂", L"换机油和机滤"}}},
      {2,
       {L"加油时间", L"里程表", L"加油量", L"单价", L"花费", L"油耗", L"燃油信息", L"详细描述"},
       // 35 litres over the 430 km since the first full tank.
       {{today, L"1250", L"35.0", L"7.5", L"262.5", L"8.14", L"92#", L"第一周"},
        {dealer, L"820", L"40.0", L"7.5", L"300.0", L"-", L"92#", L""}}},
      {3,
       {L"配件名称", L"配件编号", L"单价", L"配件描述"},
       {{L"机油滤清器", L"W719/30", L"45.0", L"原厂"}, {L"机油", L"5W-30 1L", L"60.0", L"全合成"}}},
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
    if (c.tab == 1 || c.tab == 2 || c.tab == 6)
      m_driver.Shot(m_main, L"tab-" + std::to_wstring(c.tab));
  }
  // The fill-ups by reading, lowest first: a click on the caption 里程表.
  ASSERT_NO_FATAL_FAILURE(ShowTab(2));
  m_driver.ClickColumn(Item(IDC_MAIN_LIST), 2);
  EXPECT_TRUE(m_driver.WaitFor([&] {
    ListContent fuel = m_driver.ReadList(Item(IDC_MAIN_LIST));
    return fuel.rows.size() == 2 && fuel.rows[0].size() > 2 && fuel.rows[0][2] == L"820";
  })) << "sorting by 里程表 did not put the dealer's fill-up first";
  m_driver.Shot(m_main, L"tab-2-by-reading");
  // The community tab shows the news page in place of the list.
  ASSERT_NO_FATAL_FAILURE(ShowTab(8));
  EXPECT_FALSE(IsWindowVisible(Item(IDC_MAIN_LIST))) << "the list stays over the news page";
  m_driver.Shot(m_main, L"tab-8-news");
  ExpectFigures(kAfterTheWeek, "after the first week");
}

void FirstWeekTest::ChangesAndDeletion() {
  // The service's order number had a typo; its parts stay as they were.
  ASSERT_NO_FATAL_FAILURE(ShowTab(1));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND visit = Open(IDC_MAIN_MODIFY, L"保养/维修");
  ASSERT_NE(visit, nullptr);
  EXPECT_EQ(m_driver.Text(visit, IDC_MAINT_ORDER), L"A0001");
  EXPECT_EQ(m_driver.Text(visit, IDC_MAINT_TOTAL), L"385");
  EXPECT_EQ(m_driver.ReadList(GetDlgItem(visit, IDC_MAINT_PART_LIST)).rows.size(), 2u)
      << "the changed parts of the service";
  m_driver.SetText(visit, IDC_MAINT_ORDER, L"A0001-1");
  m_driver.Shot(visit, L"maintenance-modify");
  ASSERT_NO_FATAL_FAILURE(Finish(visit, IDC_MAINT_SAVE));

  // A note on the filter in the parts book.
  ASSERT_NO_FATAL_FAILURE(ShowTab(3));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND part = Open(IDC_MAIN_MODIFY, L"配件信息");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(m_driver.Text(part, IDC_PART_NAME), L"机油滤清器");
  m_driver.SetText(part, IDC_PART_COMMENTS, L"原厂，每5000公里");
  ASSERT_NO_FATAL_FAILURE(Finish(part, IDOK));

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
  EXPECT_EQ(m_driver.Text(fuel, IDC_FUEL_AMOUNT), L"36.000");
  m_driver.Shot(fuel, L"fuel-modify");
  ASSERT_NO_FATAL_FAILURE(Finish(fuel, IDC_FUEL_SAVE));

  // Modify with no record selected only warns.
  ASSERT_NO_FATAL_FAILURE(ShowTab(4));
  m_driver.Press(m_main, IDC_MAIN_MODIFY);
  ASSERT_TRUE(m_driver.AnswerMessage(kMainCaption, L"请选择要修改的记录", MB_OK, IDOK,
                                     L"modify-nothing-selected"));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND fee = Open(IDC_MAIN_MODIFY, L"支出/缴费记录");
  ASSERT_NE(fee, nullptr);
  EXPECT_EQ(m_driver.Text(fee, IDC_PAYMENT_DESCRIPTION), L"车船税");
  EXPECT_EQ(Show(m_driver.ComboItems(GetDlgItem(fee, IDC_PAYMENT_DESCRIPTION))),
            Show({L" ", L"车船税"}))
      << "the fees described before are offered";
  m_driver.SetText(fee, IDC_PAYMENT_MONEY, L"480");
  m_driver.Shot(fee, L"fee-modify");
  ASSERT_NO_FATAL_FAILURE(Finish(fee, IDC_PAYMENT_SAVE));

  // The car wash goes.
  ASSERT_NO_FATAL_FAILURE(ShowTab(5));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  m_driver.Press(m_main, IDC_MAIN_DELETE);
  ASSERT_TRUE(
      m_driver.AnswerMessage(kMainCaption, L"确定要删除吗？", MB_YESNO, IDYES, L"delete-expense"));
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

// The chart's legend gives each category's share of the period's total.
void FirstWeekTest::Chart() {
  HWND chart = Open(IDC_MAIN_CHART, L"图表");
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(m_driver.Checked(chart, IDC_CHART_MONTH));
  // This month: 385 + 270 + 480 = 1135 -> 33.92 %, 23.79 %, 42.29 %.
  EXPECT_EQ(ToUtf8(m_driver.Text(chart, IDC_CHART_CONTROL)),
            "保养:33.92%\r\n维修:0.00%\r\n燃料:23.79%\r\n支出:0.00%\r\n缴费:42.29%");
  m_driver.Shot(chart, L"chart-month");
  // The whole history adds the dealer's fill-up: 385 + 570 + 480 = 1435
  // -> 26.83 %, 39.72 %, 33.45 %.
  m_driver.Click(chart, IDC_CHART_ALL);
  EXPECT_TRUE(m_driver.WaitFor([&] {
    return m_driver.Text(chart, IDC_CHART_CONTROL) ==
           L"保养:26.83%\r\n维修:0.00%\r\n燃料:39.72%\r\n支出:0.00%\r\n缴费:33.45%";
  })) << "whole history: "
      << ToUtf8(m_driver.Text(chart, IDC_CHART_CONTROL));
  m_driver.Shot(chart, L"chart-history");
  // A range of this month's days leaves the dealer's fill-up out again.
  SYSTEMTIME first = Today();
  first.wDay = 1;
  m_driver.SetDate(chart, IDC_CHART_START, first);
  m_driver.SetDate(chart, IDC_CHART_END, Today());
  m_driver.Click(chart, IDC_CHART_RANGE);
  EXPECT_TRUE(m_driver.WaitFor([&] {
    return m_driver.Text(chart, IDC_CHART_CONTROL) ==
           L"保养:33.92%\r\n维修:0.00%\r\n燃料:23.79%\r\n支出:0.00%\r\n缴费:42.29%";
  })) << "this month's days: "
      << ToUtf8(m_driver.Text(chart, IDC_CHART_CONTROL));
  ASSERT_NO_FATAL_FAILURE(Finish(chart, IDCANCEL));
}

void FirstWeekTest::LoginOfflineFromNowOn() {
  HWND settings = Open(ID_SET_SYSTEM, L"设置");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(m_driver.Checked(settings, IDC_SET_WEBLOGIN));
  EXPECT_TRUE(m_driver.Checked(settings, IDC_SET_OPENUPDATE));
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
  // 车友 opens the collapsed window on the community tab.
  m_driver.Press(m_main, IDC_MAIN_COMMUNITY);
  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Text(m_main, IDC_MAIN_EXPAND) == L"▲"; }))
      << "车友 left the window collapsed";
  EXPECT_EQ(m_driver.SelectedTab(Item(IDC_MAIN_TABS)), 8);
  EXPECT_FALSE(IsWindowVisible(Item(IDC_MAIN_LIST)));
  m_driver.Shot(m_main, L"main-after-restart");
  ExpectFigures(kAfterTheChanges, "after the restart");
  for (const auto& [tab, before] : m_listsBeforeClose) {
    ListContent now = ListOfTab(tab);
    EXPECT_EQ(now.rows, before.rows) << "the records of tab " << tab << " changed on the way";
  }
  ASSERT_NO_FATAL_FAILURE(ProfileChanged());
  // The reading typed in before is the one the odometer form proposes now.
  HWND odometer = Open(IDC_MAIN_ODOMETER, L"更新里程表");
  ASSERT_NE(odometer, nullptr);
  EXPECT_EQ(m_driver.Text(odometer, IDC_ODOMETER_VALUE), L"1500");
  m_driver.Press(odometer, IDCANCEL);
  // Leaving the form rewrites the same reading and checks the reminders again.
  ASSERT_NO_FATAL_FAILURE(
      ExpectPending(L"\r\n*提 示  \r\n里程表达到 1500\r\n换机油\r\n\r\n", L"reminder-again"));
}

// What the walk left in the database, read once the program has ended.
void FirstWeekTest::StoredAsExpected() {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(ToUtf8(Program(L"database.db")).c_str(), &db), SQLITE_OK);
  auto one = [db](const std::string& sql, const std::string& parameter = "") {
    sqlite3_stmt* statement = nullptr;
    std::string value = "(no row)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return value;
    if (!parameter.empty())
      sqlite3_bind_text(statement, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      value = text ? reinterpret_cast<const char*>(text) : "(null)";
    }
    sqlite3_finalize(statement);
    return value;
  };
  std::string owner = ToGbk(kOwner);
  EXPECT_EQ(one("select IsUsual from UserInfo where UserName=?;", owner), "1");
  EXPECT_NE(one("select PassWord from UserInfo where UserName=?;", owner), ToGbk(kOwnerPassword))
      << "the password is stored in the clear";
  EXPECT_EQ(one("select count(*) from UserInfo;"), "1");
  EXPECT_EQ(one("select CarImage||' '||StartOdometer||' '||CurrentOdometer||' '||PurchaseDate "
                "from VehicleInfo;"),
            "Kaldo0001.bmp 800 1500 " + ToUtf8(DateText(DealerDay())));
  EXPECT_EQ(one("select count(*) from ChangedPartsLog;"), "2")
      << "changing the service stored its parts once more";
  EXPECT_EQ(one("select OrderNo from MaintenanceLog;"), "A0001-1");
  EXPECT_EQ(one("select count(*) from ServiceList;"), "1")
      << "the service at a known garage added it a second time";
  sqlite3_close(db);
}

// The car's file opens with what was stored a week ago, and a change to it
// keeps the photo and the reading.
void FirstWeekTest::ProfileChanged() {
  HWND sheet = Open(IDC_MAIN_PROFILE, L"爱车档案");
  ASSERT_NE(sheet, nullptr);
  HWND basic = m_driver.PageWith(sheet, IDC_CAR_MAKER);
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(m_driver.Text(basic, IDC_CAR_MAKER), L"一汽大众");
  EXPECT_EQ(m_driver.Text(basic, IDC_CAR_MODEL), L"速腾 1.6");
  EXPECT_EQ(m_driver.Text(basic, IDC_CAR_VIN), L"LFV2A21K8A3000001");
  EXPECT_EQ(m_driver.Text(basic, IDC_CAR_ODOMETER), L"1500");
  HWND purchase = m_driver.PageWith(sheet, IDC_CAR_PURCHASE_PRICE);
  ASSERT_NE(purchase, nullptr);
  SYSTEMTIME bought = m_driver.Date(purchase, IDC_CAR_PURCHASE_DATE);
  EXPECT_EQ(DateText(bought), DateText(DealerDay()));
  // 128000 + 2000 + 10940
  EXPECT_EQ(m_driver.Text(purchase, IDC_CAR_PURCHASE_TOTAL), L"140940");
  m_driver.Press(sheet, IDC_VEHICLE_BODY);
  HWND body = m_driver.PageWith(sheet, IDC_CAR_CHANGE_PICTURE);
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(m_driver.WaitFor([&] { return IsWindowVisible(body) != 0; }));
  EXPECT_EQ(m_driver.Text(body, IDC_CAR_PAINT_CODE), L"糖果白");
  m_driver.SetText(body, IDC_CAR_DOOR_KEY, L"遥控");
  m_driver.Shot(sheet, L"profile-change");
  m_driver.Click(sheet, IDOK);
  ASSERT_TRUE(m_driver.WaitGone(sheet)) << "the car profile stayed open after 保 存";
  ASSERT_TRUE(m_driver.WaitFor([&] { return m_driver.Text(m_main, IDC_MAIN_CARS) == kCarName; }));
  RECT picture;
  GetWindowRect(Item(IDC_MAIN_PICTURE), &picture);
  EXPECT_EQ(picture.right - picture.left, 240) << "the photo is gone after the change";
  ExpectFigures(kAfterTheChanges, "after the car's file changed");
}

// Closing the main window left today's copy of the database in Backup, and
// the copy holds the day's records.
void FirstWeekTest::BackupTaken() {
  SYSTEMTIME today = Today();
  wchar_t name[40];
  std::swprintf(name, 40, L"Backup\\database-%04d%02d%02d.db", today.wYear, today.wMonth,
                today.wDay);
  ASSERT_TRUE(FileExists(Program(name))) << "no copy " << ToUtf8(name) << " after closing";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(ToUtf8(Program(name)).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  int fillUps = -1;
  if (sqlite3_prepare_v2(db, "select count(*) from FuelLog;", -1, &statement, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    fillUps = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  EXPECT_EQ(fillUps, 2) << "the copy does not hold the day's fill-ups";
}

// The oil is changed: the reminder is marked done and is due no more.
void FirstWeekTest::OilChanged() {
  ASSERT_NO_FATAL_FAILURE(ShowTab(6));
  ASSERT_NO_FATAL_FAILURE(SelectRecord(0));
  HWND reminder = Open(IDC_MAIN_MODIFY, L"定制提醒");
  ASSERT_NE(reminder, nullptr);
  EXPECT_TRUE(m_driver.Checked(reminder, IDC_REMINDER_BY_KM));
  EXPECT_EQ(m_driver.Text(reminder, IDC_REMINDER_KILOMETRES), L"1500");
  m_driver.SetChecked(reminder, IDC_REMINDER_FINISHED, true);
  m_driver.Shot(reminder, L"reminder-done");
  ASSERT_NO_FATAL_FAILURE(Finish(reminder, IDC_REMINDER_SAVE));
  ExpectList(6, {L"定制时间", L"里程表", L"提醒", L"结束", L"详细描述"},
             {{DateText(m_reminderDay), L"1500", L"换机油", L"1", L"首保前"}});
  m_driver.Press(m_main, IDC_MAIN_REMINDERS);
  ASSERT_TRUE(
      m_driver.AnswerMessage(kMainCaption, L"目前没有任何定时提醒！", MB_OK, IDOK, L"nothing-due"));
}

TEST_F(FirstWeekTest, NewOwnerFirstWeekThroughTheRealProgram) {
  // Day one: a new account, online, and the car through the guide.
  ASSERT_NO_FATAL_FAILURE(FirstLoginOnline());
  ASSERT_NO_FATAL_FAILURE(GuideToTheNewCar());

  // The week's records.
  ASSERT_NO_FATAL_FAILURE(ServiceCentre());
  ASSERT_NO_FATAL_FAILURE(FillUps());
  ASSERT_NO_FATAL_FAILURE(FeeAndExpense());
  ASSERT_NO_FATAL_FAILURE(PartsBookAndMaintenance());
  ASSERT_NO_FATAL_FAILURE(ReminderAtTheOdometer());
  ASSERT_NO_FATAL_FAILURE(EveryTab());
  ASSERT_NO_FATAL_FAILURE(ChangesAndDeletion());
  ASSERT_NO_FATAL_FAILURE(OdometerByHand());
  ASSERT_NO_FATAL_FAILURE(Chart());
  ASSERT_NO_FATAL_FAILURE(LoginOfflineFromNowOn());
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  wchar_t webLogin[8] = {};
  GetPrivateProfileStringW(L"sys", L"WebLogin", L"", webLogin, 8, Program(L"config.ini").c_str());
  EXPECT_STREQ(webLogin, L"0") << "the settings dialog left online login on";
  ASSERT_NO_FATAL_FAILURE(StoredAsExpected());
  ASSERT_NO_FATAL_FAILURE(BackupTaken());

  // The next morning, offline.
  ASSERT_NO_FATAL_FAILURE(RestartOffline());
  ASSERT_NO_FATAL_FAILURE(AsItWas());
  ASSERT_NO_FATAL_FAILURE(OilChanged());
  HWND about = Open(ID_HELP_ABOUT, L"关于 Motavo");
  ASSERT_NE(about, nullptr);
  m_driver.Shot(about, L"about");
  ASSERT_NO_FATAL_FAILURE(Finish(about, IDOK));
  ASSERT_NO_FATAL_FAILURE(CloseProgram());
  ASSERT_NO_FATAL_FAILURE(StoredAsExpected());
}

}  // namespace
