/*
 * Opens the real main window on a temporary program folder, drives it with window messages and
 * reads back what it shows. List order is read from the cells, while sort triangles, menu items
 * and lit tabs are judged by the pixels painted into a memory canvas. Popup menus block their
 * caller, so a timer callback inspects and closes them and leaves its findings in g_seen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/OpenMainWindow.h"
#include "main/MainTestSupport.h"
#include "DrawnTestSupport.h"
#include "res/resource.h"
#include "ui/controls/MenuEx.h"
#include "ui/main/MainDlg.h"
#include "win/Clock.h"

namespace {
// Sent by the tray menu test with the mouse message in lParam. The value has to match the one the
// window handles.
constexpr UINT kTrayMessage = WM_USER + 200;

class DrawnMainWindowTest : public testing::Test {
 protected:
  // Today is fixed before a test opens its window, so results do not depend on the day of the run.
  // The destructor lifts this again, or the date would carry over into later tests.
  DrawnMainWindowTest() { SetFixedToday(CalendarDate{2006, 5, 2}); }
  ~DrawnMainWindowTest() override { SetFixedToday(std::nullopt); }

  std::unique_ptr<CMainDlg> Open(int userId) {
    return OpenMainWindow(m_program, userId);
  }

  ProgramFolder m_program;
  MessageRecorder m_messages{IDYES};
};

// Gives -1 when no row is selected.
int SelectedRow(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

std::vector<std::wstring> Column(HWND list, int column) {
  std::vector<std::wstring> texts;
  for (int row = 0; row < RowCount(list); ++row) texts.push_back(CellText(list, row, column));
  return texts;
}

TEST_F(DrawnMainWindowTest, HeaderClicksOrderTheRecordsAndMoveTheTriangle) {
  int user = m_program.AddUser(L"demo");
  int car = m_program.AddCar(user, L"大众", L"Polo", 1000);
  m_program.AddFuel(car, "2006-04-03", 950, "10.50");
  m_program.AddFuel(car, "2006-04-01", 900, "9.99");
  m_program.AddFuel(car, "2006-04-02", 920, "10.00");
  m_program.AddFuel(car, "2006-04-04", 960, "10.90");
  auto window = Open(user);
  HWND dlg = window->Handle();
  HWND list = GetDlgItem(dlg, IDC_MAIN_LIST);
  ClickTab(dlg, IDC_MAIN_TABS, 2);
  constexpr int kDate = 1, kCost = 5;
  SelectRow(list, 3);  // the 9.99 fill-up (the list starts newest first)
  ASSERT_EQ(CellText(list, 3, kCost), L"9.99");

  // The record order starts ascending where the header's state starts
  // descending: the triangle points down while the rows ascend.
  struct Step {
    const char* what;
    int column;
    std::vector<std::wstring> costs;
    // 1 is a triangle pointing up, -1 one pointing down and 0 none, as ShownSortArrow returns
    // them.
    int costArrow, dateArrow;
  };
  // The steps share one window, so each starts from the order the last one left. From 10.9, 10.5,
  // 10.0, 9.99, the first click compares whole parts: 9 comes before 10, so 9.99 moves to the top
  // and the other three stay as they were. Changing to the date column starts ascending again.
  const Step steps[] = {
      {"first click on 花费", kCost, {L"9.99", L"10.9", L"10.5", L"10.0"}, -1, 0},
      {"second click", kCost, {L"10.9", L"10.5", L"10.0", L"9.99"}, 1, 0},
      {"third click", kCost, {L"9.99", L"10.9", L"10.5", L"10.0"}, -1, 0},
      {"first click on 加油时间", kDate, {L"9.99", L"10.0", L"10.5", L"10.9"}, 0, -1},
      {"again on 加油时间", kDate, {L"10.9", L"10.5", L"10.0", L"9.99"}, 0, 1},
  };
  for (const Step& step : steps) {
    ClickColumn(dlg, IDC_MAIN_LIST, step.column);
    // 10.00, 10.50 and 10.90 have the same whole part: equal, they keep their order.
    EXPECT_EQ(Column(list, kCost), step.costs) << step.what;
    EXPECT_EQ(ShownSortArrow(list, kCost), step.costArrow) << step.what;
    EXPECT_EQ(ShownSortArrow(list, kDate), step.dateArrow) << step.what;
    // The 9.99 record moves between the first and last row, so a selection that stayed at its row
    // number would fail.
    EXPECT_EQ(CellText(list, SelectedRow(list), kCost), L"9.99")
        << step.what << ": the selection stays with its record";
  }
}

TEST_F(DrawnMainWindowTest, ARebuiltListShowsNoSortAndStartsAfresh) {
  int user = m_program.AddUser(L"demo");
  int car = m_program.AddCar(user, L"大众", L"Polo", 1000);
  m_program.AddFuel(car, "2006-04-01", 900, "20.00");
  m_program.AddFuel(car, "2006-04-02", 920, "9.00");
  auto window = Open(user);
  HWND dlg = window->Handle();
  HWND list = GetDlgItem(dlg, IDC_MAIN_LIST);
  ClickTab(dlg, IDC_MAIN_TABS, 2);
  ClickColumn(dlg, IDC_MAIN_LIST, 5);
  ASSERT_EQ(ShownSortArrow(list, 5), -1);
  // The rows come back in the query's order: no triangle may claim a sort.
  ClickTab(dlg, IDC_MAIN_TABS, 0);
  ClickTab(dlg, IDC_MAIN_TABS, 2);
  // Newest first puts 9.0 on top, which is also the ascending order. Only the missing triangle
  // shows that no sort is in force.
  EXPECT_EQ(Column(list, 5), (std::vector<std::wstring>{L"9.0", L"20.0"}));
  EXPECT_EQ(ShownSortArrow(list, 5), 0);
  // Had the old sort state survived the rebuild, this would count as a second click and put 20.0
  // first. Sorted as text, 20.0 would also come before 9.0.
  ClickColumn(dlg, IDC_MAIN_LIST, 5);
  EXPECT_EQ(Column(list, 5), (std::vector<std::wstring>{L"9.0", L"20.0"}))
      << "the first click after a rebuild sorts ascending again";
  EXPECT_EQ(ShownSortArrow(list, 5), -1);
}

TEST_F(DrawnMainWindowTest, MenuBarPopupsAreDrawnByTheWindow) {
  int user = m_program.AddUser(L"demo");
  auto window = Open(user);
  HWND dlg = window->Handle();
  HMENU bar = GetMenu(dlg);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 5);
  for (int position = 0; position < GetMenuItemCount(bar); ++position) {
    MENUITEMINFOW top = {};
    top.cbSize = sizeof(top);
    top.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    GetMenuItemInfoW(bar, static_cast<UINT>(position), TRUE, &top);
    // Only the items inside the popups are owner-drawn. The bar's own items are left to Windows.
    EXPECT_FALSE(top.fType & MFT_OWNERDRAW) << "menu bar item " << position;
    ASSERT_NE(top.hSubMenu, nullptr);
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_FTYPE | MIIM_DATA;
    GetMenuItemInfoW(top.hSubMenu, 0, TRUE, &item);
    EXPECT_TRUE(item.fType & MFT_OWNERDRAW) << "popup " << position;
    // The window measures and draws the item through its menu object.
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemData = item.dwItemData;
    SendMessageW(dlg, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemHeight, 19u) << "popup " << position;
    Canvas canvas(140, 24, RGB(1, 2, 3));
    // For a menu, hwndItem carries the menu handle instead of a window. The canvas starts in
    // RGB(1, 2, 3), so a spot the window leaves unpainted cannot pass for orange or white.
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.hwndItem = reinterpret_cast<HWND>(top.hSubMenu);
    draw.hDC = canvas.Dc();
    draw.rcItem = {0, 0, 120, 19};
    draw.itemData = item.dwItemData;
    SendMessageW(dlg, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(canvas.At(1, 9), RGB(255, 164, 26)) << "popup " << position << ": orange strip";
    EXPECT_EQ(canvas.At(116, 9), RGB(255, 255, 255)) << "popup " << position << ": white";
  }
}

// What a popup menu showed while it was open.
struct OpenMenu {
  int items = 0;
  bool firstOwnerDrawn = false;
  int firstHeight = 0;
};
// A timer callback gets no pointer of the caller's, so the findings go through a global.
OpenMenu g_seen;

// Runs inside the menu's own message loop. #32768 is the window class of popup menus. Until one is
// visible the callback returns and the timer tries again. After that it stops the timer, reads the
// first item and ends the menu, which lets the blocked call return.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, timer);
  auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  g_seen.items = GetMenuItemCount(menu);
  MENUITEMINFOW item = {};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(menu, 0, TRUE, &item);
  g_seen.firstOwnerDrawn = (item.fType & MFT_OWNERDRAW) != 0;
  RECT rect = {};
  if (GetMenuItemRect(nullptr, menu, 0, &rect)) g_seen.firstHeight = rect.bottom - rect.top;
  EndMenu();
}

TEST_F(DrawnMainWindowTest, ListAndTrayMenusOpenDrawn) {
  int user = m_program.AddUser(L"demo");
  auto window = Open(user);
  HWND dlg = window->Handle();
  struct Case {
    const char* name;
    std::function<void()> open;
    int items;
  };
  const Case cases[] = {
      {"list menu", [&] {
         NMHDR click = {GetDlgItem(dlg, IDC_MAIN_LIST), IDC_MAIN_LIST, static_cast<UINT>(NM_RCLICK)};
         SendMessageW(dlg, WM_NOTIFY, IDC_MAIN_LIST, reinterpret_cast<LPARAM>(&click));
       }, 3},
      {"tray menu", [&] { SendMessageW(dlg, kTrayMessage, 128, WM_RBUTTONUP); }, 5},
  };
  for (const Case& c : cases) {
    // Clearing first means a menu that never opened shows 0 items, not the figures of the case
    // before.
    g_seen = OpenMenu();
    UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadOpenMenu);
    c.open();  // returns when the menu has closed
    // Needed when no menu appeared and the callback never stopped its timer. If it did, this call
    // merely fails.
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_seen.items, c.items) << c.name;
    EXPECT_TRUE(g_seen.firstOwnerDrawn) << c.name;
    EXPECT_EQ(g_seen.firstHeight, 19) << c.name << ": items are 19 pixels high";
  }
}

TEST_F(DrawnMainWindowTest, TabBarLightsTheTabUnderTheMouse) {
  int user = m_program.AddUser(L"demo");
  m_program.AddCar(user, L"大众", L"Polo", 1000);
  auto window = Open(user);
  HWND dlg = window->Handle();
  ClickButton(dlg, IDC_MAIN_EXPAND);
  HWND tabs = GetDlgItem(dlg, IDC_MAIN_TABS);
  EXPECT_TRUE(GetWindowLongPtrW(tabs, GWL_STYLE) & TCS_OWNERDRAWFIXED);
  RECT tab;
  TabCtrl_GetItemRect(tabs, 3, &tab);
  // The message goes straight to the tab bar, so the real mouse can be anywhere.
  SendMessageW(tabs, WM_MOUSEMOVE, 0,
               MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
  RECT client;
  GetClientRect(tabs, &client);
  // Paints the bar afresh on each call and looks for orange only in the top 6 pixel rows of tab 3,
  // so a highlight on another tab does not count.
  auto lit = [&] {
    Canvas canvas(client.right, client.bottom, RGB(1, 2, 3));
    SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    RECT top = {tab.left, tab.top, tab.right, tab.top + 6};
    return canvas.Count(top, RGB(255, 153, 0)) > 0;
  };
  EXPECT_TRUE(lit()) << "the tab under the mouse";
  SendMessageW(tabs, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(lit()) << "the mouse has left the bar";
}
}  // namespace
