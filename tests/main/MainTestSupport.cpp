/*
 * Sets up the surroundings of the main window's tests and then works the window as a user would.
 * ProgramFolder copies the delivered files to a temporary folder and inserts records by SQL;
 * ModalDriver deals with dialogs that open while the test's own code is blocked; the remaining
 * helpers send control messages and read back what is shown. Everything runs on the test's thread:
 * the driver's timer ticks only while messages are dispatched, by PumpUntil or by a modal window's
 * own loop. Expectations must therefore be registered before the action that opens the dialog.
 */
#include "MainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "res/resource.h"
#include "win/Text.h"

namespace {
std::wstring Number(const wchar_t* format, int value) {
  wchar_t text[64];
  std::swprintf(text, 64, format, value);
  return text;
}
// Widens byte by byte, which is right for ASCII such as dates and amounts. Chinese text is passed
// as std::wstring instead.
std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

// A separate void function because ASSERT returns from its function without a value, which a
// constructor does not allow. A failure ends this copy only; the constructor carries on.
void CopyInto(const std::wstring& from, const std::wstring& to) {
  ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << "missing " << ToUtf8(from);
}
}  // namespace

// By declaration order the folder exists and is the working directory before m_database is built.
// The body then puts database.db in place, ahead of the first statement run on it.
ProgramFolder::ProgramFolder() : m_database(m_folder.Path()) {
  CopyInto(DistFolder() + L"database.db", Path() + L"database.db");
  // CopyFileW does not create folders, so both must exist before their pictures are copied.
  CreateDirectoryW((Path() + L"Img").c_str(), nullptr);
  CreateDirectoryW((Path() + L"Source").c_str(), nullptr);
  CopyInto(DistFolder() + L"Img\\Car.jpg", Path() + L"Img\\Car.jpg");
  CopyInto(DistFolder() + L"Source\\ad.gif", Path() + L"Source\\ad.gif");
}

// Takes the highest ID as that of the row just added, so it must follow its insert directly.
int ProgramFolder::LastId(const wchar_t* table) {
  return m_database.Query(std::wstring(L"select max(ID) from ") + table + L";").Integer(0, 0);
}

int ProgramFolder::Count(const std::wstring& sql) { return m_database.Query(sql).Integer(0, 0); }

int ProgramFolder::AddUser(const std::wstring& name, const std::wstring& password) {
  m_database.Execute(L"insert into UserInfo (UserName,PassWord,IsRemember,IsUsual,IsDel) "
                     L"values (?,?,0,1,0);",
                     {name, password});
  return LastId(L"UserInfo");
}

int ProgramFolder::AddCar(int userId, const std::wstring& maker, const std::wstring& model,
                          int odometer) {
  m_database.Execute(L"insert into VehicleInfo (Maker,Model,PurchaseDate,CurrentOdometer,UserID) "
                     L"values (?,?,'2005-06-01'," + Number(L"%d", odometer) + L"," +
                         Number(L"%d", userId) + L");",
                     {maker, model});
  return LastId(L"VehicleInfo");
}

// The total is quoted and goes in as text, the description is bound as a parameter, and the other
// values are pasted into the statement.
void ProgramFolder::AddMaintenance(int carId, int repair, const char* date, int odometer,
                                   const char* total, const std::wstring& description) {
  m_database.Execute(L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,Odometer,"
                     L"ServiceID,Comments,Total) values (" + Number(L"%d", carId) + L"," +
                         Number(L"%d", repair) + L",?,'" + Wide(date) + L"'," +
                         Number(L"%d", odometer) + L",'','','" + Wide(total) + L"');",
                     {description});
}

// Price and amount are fixed at 5.00 and 10.000 whatever the cost, so these rows suit tests of
// money, not of consumption. IsFull is left to the table's default.
void ProgramFolder::AddFuel(int carId, const char* date, int odometer, const char* cost) {
  m_database.Execute(L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments) "
                     L"values (" + Number(L"%d", carId) + L",'" + Wide(date) + L"'," +
                     Number(L"%d", odometer) + L",'93#',5.00,10.000," + Wide(cost) + L",'');");
}

void ProgramFolder::AddPayment(int carId, int fees, const char* date, const char* cost) {
  m_database.Execute(L"insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) "
                     L"values (" + Number(L"%d", carId) + L"," + Number(L"%d", fees) +
                     L",'x','" + Wide(date) + L"'," + Wide(cost) + L",'');");
}

void ProgramFolder::AddReminder(int carId, int type, const char* date, int odometer, int finished,
                                const std::wstring& description) {
  m_database.Execute(L"insert into ReminderList (CarID,Description,Type,Odometer,Date,IsFinished,"
                     L"Comments) values (" + Number(L"%d", carId) + L",?," + Number(L"%d", type) +
                         L"," + Number(L"%d", odometer) + L",'" + Wide(date) + L"'," +
                         Number(L"%d", finished) + L",'');",
                     {description});
}

void ProgramFolder::AddServiceCentre(const std::wstring& company) {
  m_database.Execute(L"insert into ServiceList (CompanyName,ContactName,Address,Phone,Comments) "
                     L"values (?,'','','','');",
                     {company});
}

// ---- ModalDriver ----------------------------------------------------------

namespace {
// A timer callback gets no pointer of the caller's, so Tick finds the driver here. That allows one
// live ModalDriver at a time.
ModalDriver* g_driver = nullptr;

struct Found {
  std::vector<HWND> dialogs;
};
// #32770 is the window class of dialogs and message boxes alike. Returning TRUE keeps the
// enumeration going, so nested dialogs are all collected.
BOOL CALLBACK CollectDialogs(HWND window, LPARAM data) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (IsWindowVisible(window) && std::wstring(name) == L"#32770")
    reinterpret_cast<Found*>(data)->dialogs.push_back(window);
  return TRUE;
}
}  // namespace

ModalDriver::ModalDriver() {
  g_driver = this;
  // Without a window the system picks the timer's ID, which KillTimer needs later. Every 40 ms the
  // tick arrives through whichever message loop is running, including that of a modal dialog.
  m_timer = SetTimer(nullptr, 0, 40, Tick);
}

ModalDriver::~ModalDriver() {
  KillTimer(nullptr, m_timer);
  g_driver = nullptr;
}

// Expectations are matched by caption, not by order. Two with the same caption are used up in the
// order they were added.
void ModalDriver::Expect(const std::wstring& caption, std::function<void(HWND)> act) {
  m_expected.push_back({caption, std::move(act)});
}

void CALLBACK ModalDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
  // KillTimer does not remove a timer message that is already queued, so a tick may still arrive
  // after the destructor has cleared the pointer.
  if (g_driver) g_driver->Poll();
}

// Deals with at most one new modal window per tick; another one waits for the next.
void ModalDriver::Poll() {
  Found found;
  EnumThreadWindows(GetCurrentThreadId(), CollectDialogs, reinterpret_cast<LPARAM>(&found));
  for (HWND dialog : found.dialogs) {
    // A modal window is the enabled one whose owner it disabled.
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (!owner || IsWindowEnabled(owner) || !IsWindowEnabled(dialog)) continue;
    // A dialog may stay open over many ticks. Without this check its action would run again every
    // 40 ms.
    if (std::find(m_handled.begin(), m_handled.end(), dialog) != m_handled.end()) continue;
    // Recorded before the action runs, because an action that pumps messages or opens another
    // dialog lets Tick enter Poll again.
    m_handled.push_back(dialog);
    std::wstring caption = WindowText(dialog);
    m_seen.push_back(caption);
    m_seenAt.push_back(GetTickCount());
    for (auto it = m_expected.begin(); it != m_expected.end(); ++it) {
      if (it->caption != caption) continue;
      // The action is moved out and its entry erased before the call: a nested Poll may change
      // m_expected, which would invalidate the iterator. For the same reason the loop is left
      // right after it.
      auto act = std::move(it->act);
      m_expected.erase(it);
      act(dialog);
      return;
    }
    // Unexpected: closed, so the test goes on and can report it.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
}

// ---- Input and reading ----------------------------------------------------

void PumpFor(HWND dialog, DWORD milliseconds) {
  // A condition that never holds makes PumpUntil use up the whole time.
  PumpUntil(dialog, [] { return false; }, milliseconds);
}

bool PumpUntil(HWND dialog, const std::function<bool()>& done, DWORD limitMilliseconds) {
  DWORD start = GetTickCount();
  // The queue is emptied at least once, even with a limit of 0. The unsigned subtraction stays
  // right when the tick count wraps round to 0.
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Any message may destroy the dialog, so the handle is tested again for each one.
      if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    Sleep(5);
  } while (GetTickCount() - start < limitMilliseconds);
  // Asked once more, since the limit can run out during the sleep just after the condition became
  // true.
  return done();
}

// Sent, so it returns only when the click has been handled. If the button opens a modal window,
// that is after the window has closed, and a ModalDriver must already expect it.
void ClickButton(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Posted, so an action called by ModalDriver can return first; the dialog's own loop then handles
// the button.
void PressButton(HWND window, int id) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

std::vector<std::wstring> ColumnCaptions(HWND list) {
  // The number of columns is asked of the header control, as the list view has no message for it.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  std::vector<std::wstring> captions;
  for (int column = 0; column < count; ++column) {
    wchar_t text[128] = {};
    LVCOLUMNW item = {};
    item.mask = LVCF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    captions.push_back(text);
  }
  return captions;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring CellText(HWND list, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Setting the state by message selects the row but sends no NM_CLICK, so the parent is sent that
// notification separately.
void SelectRow(HWND list, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  NMHDR click = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(NM_CLICK)};
  SendMessageW(GetParent(list), WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
}

std::vector<std::wstring> TabCaptions(HWND tabs) {
  std::vector<std::wstring> captions;
  int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int tab = 0; tab < count; ++tab) {
    wchar_t text[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
    captions.push_back(text);
  }
  return captions;
}

void ClickTab(HWND dialog, int tabsId, int tab) {
  HWND tabs = GetDlgItem(dialog, tabsId);
  // TCM_SETCURSEL does not send TCN_SELCHANGE, so without the notification below the dialog would
  // keep showing the old tab's content.
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  NMHDR change = {tabs, static_cast<UINT_PTR>(tabsId), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(dialog, WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
}

void ClickColumn(HWND dialog, int listId, int column) {
  NMLISTVIEW click = {};
  click.hdr = {GetDlgItem(dialog, listId), static_cast<UINT_PTR>(listId),
               static_cast<UINT>(LVN_COLUMNCLICK)};
  // A column heading belongs to no row, hence -1; the column is given in iSubItem.
  click.iItem = -1;
  click.iSubItem = column;
  SendMessageW(dialog, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

namespace {
std::vector<unsigned char> Pixels(HBITMAP bitmap) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  HDC dc = GetDC(nullptr);
  // With no buffer and a bit count of 0, this call only fills in the bitmap's size and format,
  // which the second call needs.
  GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS);
  // Both sides of a comparison are brought to 32 bits per pixel, so bitmaps of different depth can
  // match. Rows then need no padding and the size is width * height * 4.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  int width = info.bmiHeader.biWidth;
  int height = std::abs(info.bmiHeader.biHeight);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4));
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return pixels;
}
}  // namespace

// Compares each wheel's picture with the ten digit bitmaps, pixel by pixel; -1 means that none
// matched. The resource IDs of the digits and the control IDs of the wheels must each be
// consecutive, as both are reached by adding an index.
std::array<int, 6> ShownDigits(HWND dialog) {
  std::array<std::vector<unsigned char>, 10> digits;
  for (int d = 0; d < 10; ++d) {
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_DIGIT_0 + d));
    digits[static_cast<std::size_t>(d)] = Pixels(bitmap);
    DeleteObject(bitmap);
  }
  std::array<int, 6> shown{};
  for (int position = 0; position < 6; ++position) {
    // STM_GETIMAGE returns the handle the control is still using, so unlike the bitmaps loaded
    // above it is not deleted here.
    auto bitmap = reinterpret_cast<HBITMAP>(
        SendDlgItemMessageW(dialog, IDC_MAIN_DIGIT_1 + position, STM_GETIMAGE, IMAGE_BITMAP, 0));
    std::vector<unsigned char> pixels = Pixels(bitmap);
    shown[static_cast<std::size_t>(position)] = -1;
    for (int d = 0; d < 10; ++d)
      if (pixels == digits[static_cast<std::size_t>(d)]) shown[static_cast<std::size_t>(position)] = d;
  }
  return shown;
}
