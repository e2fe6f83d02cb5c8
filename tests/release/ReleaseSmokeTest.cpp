// The 32-bit release as a user gets it: dist/win32 copied to a fresh folder,
// an account and a car seeded, the real 32-bit Motavo.exe and Novaleap.exe
// started and driven through their windows. The 32-bit programs run under
// emulation, so every wait here is generous and the number of starts small.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "../update/ServiceUnderTest.h"
#include "../update/UpdaterDriver.h"
#include "TestSupport.h"
#include "res/resource.h"
#include "sqlite3.h"
#include "win/Clock.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {
constexpr DWORD kStartMs = 6 * 60 * 1000;  // one emulated start took about 90 s when idle
constexpr DWORD kStepMs = 3 * 60 * 1000;

std::wstring ReleaseFolder() {
  std::wstring path = L"Z:" + FromUtf8(RELEASE_DIST_DIR);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  if (path.back() != L'\\') path += L'\\';
  return path;
}

// Copies a folder with everything in it.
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

bool RunSql(const std::wstring& database, const std::wstring& sql) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(ToUtf8(database).c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, ToGbk(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

struct Search {
  DWORD processId;
  std::wstring caption;
  HWND found;
};

BOOL CALLBACK Match(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  if (TextOf(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

// Waits up to ms, or until the process ends, handling what is sent to this
// thread meanwhile: a program that broadcasts a message waits for every
// thread with windows to answer, so a driver that only slept could hold it.
bool PauseFor(DWORD ms, HANDLE process = nullptr) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return false;
    MsgWaitForMultipleObjects(process ? 1 : 0, process ? &process : nullptr, FALSE,
                              static_cast<DWORD>(left), QS_ALLINPUT);
  }
}

// Waits for a visible top-level window of the process with that caption.
HWND WaitForWindow(HANDLE process, const std::wstring& caption, DWORD timeoutMs) {
  Search search{GetProcessId(process), caption, nullptr};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    search.found = nullptr;
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (PauseFor(200, process)) return nullptr;
  }
  return nullptr;
}

// Polls until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    PauseFor(200);
  }
  return condition();
}

BOOL CALLBACK Describe(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  search->caption += std::wstring(IsWindowVisible(window) ? L"visible " : L"hidden ") + name +
                     L" \"" + TextOf(window) + L"\"; ";
  return TRUE;
}

// The process's top-level windows, for a failure message.
std::string WindowsOf(HANDLE process) {
  Search search{GetProcessId(process), L"", nullptr};
  EnumWindows(Describe, reinterpret_cast<LPARAM>(&search));
  return ToUtf8(search.caption);
}

void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void SetText(HWND window, const std::wstring& text) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                      10000, &result);
}

// A pixel of the virtual desktop, where every window of the prefix is drawn.
COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  COLORREF colour = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return colour;
}

std::string Describe(COLORREF c) {
  char text[32];
  std::snprintf(text, sizeof(text), "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

class ReleaseSmokeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(ReleaseFolder() + L"Motavo.exe"))
        << "no 32-bit release: run \"make win32\" first";
    ASSERT_TRUE(CopyTree(ReleaseFolder(), m_folder.Path()));
  }
  std::wstring Program(const std::wstring& name) const { return m_folder.Path() + name; }

  TempFolder m_folder{L"motavo-release"};
};

// The car and its records: this month a fill-up of 200.00 and a fee of
// 120.00, so the month's total reads 320.00.
void SeedAccountAndCar(const std::wstring& database) {
  CalendarDate today = Today();
  wchar_t day[16];
  std::swprintf(day, 16, L"%04d-%02d-01", today.year, today.month);
  std::wstring date = day;
  ASSERT_TRUE(RunSql(database,
                     L"insert into UserInfo (UserName,PassWord,IsRemember,IsUsual,IsDel) "
                     L"values ('demo','demo',1,1,0);"
                     L"insert into VehicleInfo (Maker,Model,PurchaseDate,CurrentOdometer,UserID,"
                     L"IsDel) values ('上海大众','Polo 1.4','2005-06-01',23456,1,0);"
                     L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,"
                     L"Comments) values (1,'" + date + L"',23300,'93#',5.00,40.000,200.00,'');"
                     L"insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments)"
                     L" values (1,1,'保险','" + date + L"',120.00,'');"))
      << "seeding the copied database failed";
}

}  // namespace

TEST_F(ReleaseSmokeTest, MotavoLogsInOfflineShowsTheCarAndEndsCleanly) {
  SeedAccountAndCar(Program(L"database.db"));
  // Offline login, and no updater started beside it.
  WriteFileBytes(Program(L"config.ini"), "[sys]\r\nWebLogin=0\r\nOpenUpdate=0\r\nbackup=0\r\n"
                                         "Version=1.0.0.0\r\n");

  std::wstring command = L"\"" + Program(L"Motavo.exe") + L"\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             m_folder.Path().c_str(), &startup, &process));
  CloseHandle(process.hThread);
  struct Ender {
    HANDLE process;
    ~Ender() {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 99);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  } ender{process.hProcess};

  HWND login = WaitForWindow(process.hProcess, L"Motavo-登录", kStartMs);
  ASSERT_NE(login, nullptr) << "the 32-bit Motavo showed no login dialog";

  // The skin paints the title bar XP-blue from its bitmaps; Wine's own
  // caption is a dark blue fading to light blue. Give it time to paint.
  RECT frame = {};
  GetWindowRect(login, &frame);
  COLORREF title = 0;
  bool skinned = WaitFor(
      [&] {
        title = ScreenPixel(frame.left + 30, frame.top + 3);
        return GetBValue(title) > 170 && GetRValue(title) < 120;
      },
      kStepMs);
  EXPECT_TRUE(skinned) << "the login dialog's title bar is not in the skin's colours: "
                       << Describe(title) << " (was Facadix.dll loaded?)";

  SetText(GetDlgItem(login, IDC_LOGIN_ACCOUNT), L"demo");
  SetText(GetDlgItem(login, IDC_LOGIN_PASSWORD), L"demo");
  Press(login, IDOK);

  HWND main = WaitForWindow(process.hProcess, L"Motavo", kStepMs);
  ASSERT_NE(main, nullptr) << "the offline login did not reach the main window; windows: "
                           << WindowsOf(process.hProcess);
  EXPECT_TRUE(WaitFor([&] { return TextOf(GetDlgItem(main, IDC_MAIN_MONTH_TOTAL)) == L"320.00"; },
                      kStepMs))
      << "month total: " << ToUtf8(TextOf(GetDlgItem(main, IDC_MAIN_MONTH_TOTAL)));
  // The category figures are the database's own sums, as the 64-bit build shows them.
  EXPECT_EQ(TextOf(GetDlgItem(main, IDC_MAIN_MONTH_FUEL)), L"200.0");
  EXPECT_EQ(TextOf(GetDlgItem(main, IDC_MAIN_MONTH_FEES)), L"120.0");
  EXPECT_EQ(TextOf(GetDlgItem(main, IDC_MAIN_CARS)), L"上海大众Polo1.4");

  // The odometer form opens with the reading the wheels show.
  Press(main, IDC_MAIN_ODOMETER);
  HWND odometer = WaitForWindow(process.hProcess, L"更新里程表", kStepMs);
  ASSERT_NE(odometer, nullptr) << "the odometer form did not open";
  EXPECT_EQ(TextOf(GetDlgItem(odometer, IDC_ODOMETER_VALUE)), L"23456");
  Press(odometer, IDCANCEL);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(odometer); }, kStepMs));

  // One record editor: the fuel form opens on the car's odometer and closes.
  Press(main, ID_BOOK_FUEL);
  HWND fuel = WaitForWindow(process.hProcess, L"加油记录", kStepMs);
  ASSERT_NE(fuel, nullptr) << "the fuel editor did not open";
  EXPECT_EQ(TextOf(GetDlgItem(fuel, IDC_FUEL_ODOMETER)), L"23456");
  Press(fuel, IDC_FUEL_EXIT);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(fuel); }, kStepMs));

  Press(main, ID_APP_EXIT);
  ASSERT_TRUE(PauseFor(kStepMs, process.hProcess))
      << "Motavo did not end when its main window closed; windows: " << WindowsOf(process.hProcess);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u) << "the 32-bit Motavo ended with a failure code";
}

TEST_F(ReleaseSmokeTest, NovaleapAsksItsQuestionAgainstTheSite) {
  ServiceUnderTest site;
  ASSERT_TRUE(site.Running()) << "the update site fixture did not start";
  site.Publish(L"release/update.ini", "[Motavo]\r\nVERSION=1.0.0.1\r\nFILE0=" +
                                          ToUtf8(site.Url(L"release/Motavo.dat")) + "\r\n");
  WriteFileBytes(Program(L"config.ini"),
                 "[sys]\r\nVersion=1.0.0.0\r\n[update]\r\nEXE=Motavo\r\nDownINIURL=" +
                     ToUtf8(site.Url(L"release/update.ini")) + "\r\n");
  UpdaterScript script;
  script.answer = [](const std::wstring&) { return IDNO; };
  script.timeoutMs = kStartMs;
  UpdaterRun run = RunUpdater(m_folder.Path(), script);
  ASSERT_EQ(run.messages.size(), 1u) << "the 32-bit Novaleap asked nothing";
  EXPECT_EQ(run.messages[0].rfind(L"检测到Motavo的最新版本", 0), 0u) << ToUtf8(run.messages[0]);
  EXPECT_TRUE(run.exited) << "Novaleap did not end after the answer 否";
  EXPECT_FALSE(run.dialogShown);
}
