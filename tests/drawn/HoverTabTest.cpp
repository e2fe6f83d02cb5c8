/*
 * Tests an owner-drawn tab bar that lights the tab under the mouse. Most checks fill in a draw
 * request by hand, draw one tab on a marker-coloured canvas and compare single pixels or count
 * colours; the marker shows what was left unpainted. Mouse messages sent to the tab control set
 * the hot tab, which the bar consults when it draws. The last test goes the real way round, from
 * the control through its parent to the bar.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawnTestSupport.h"
#include "ui/controls/HoverTabCtrl.h"

namespace {
constexpr COLORREF kMarker = RGB(1, 2, 3);
constexpr COLORREF kOrange = RGB(255, 153, 0);

// Nine owner-drawn tabs in a parent window that hands their drawing over.
class HoverTabTest : public testing::Test {
 protected:
  // The handler is set last, once the nine tabs exist and the bar is attached. From then on each
  // WM_DRAWITEM the parent gets ends in the bar's DrawItem, and the TRUE result reports the item
  // as drawn.
  HoverTabTest() {
    m_tabs = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED,
                             10, 10, 600, 30, m_parent.Handle(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(m_tabs, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    const wchar_t* captions[] = {L"维修",     L"保养",     L"加油",     L"配件管理", L"缴费记录",
                                 L"其它开支", L"定制提醒", L"维修中心", L"车友"};
    for (int tab = 0; tab < 9; ++tab) {
      std::wstring caption = captions[tab];
      TCITEMW item = {};
      item.mask = TCIF_TEXT;
      item.pszText = caption.data();
      TabCtrl_InsertItem(m_tabs, tab, &item);
    }
    EXPECT_TRUE(m_bar.Attach(m_tabs));
    m_parent.SetHandler([this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
      if (message != WM_DRAWITEM) return false;
      m_bar.DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    });
  }

  // Draws tab `tab` into the canvas at rectangle (0, top, 80, top + 24).
  void Draw(Canvas& canvas, int tab, UINT state, int top = 0) {
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_TAB;
    item.CtlID = 1000;
    item.itemID = static_cast<UINT>(tab);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = m_tabs;
    item.hDC = canvas.Dc();
    item.rcItem = {0, top, 80, top + 24};
    m_bar.DrawItem(item);
  }

  // Sends the message straight to the control, at the tab's middle in client coordinates; the real
  // cursor does not move.
  void MoveMouseTo(int tab) {
    RECT rect;
    TabCtrl_GetItemRect(m_tabs, tab, &rect);
    SendMessageW(m_tabs, WM_MOUSEMOVE, 0,
                 MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
  }

  ParentWindow m_parent;
  HWND m_tabs = nullptr;
  CHoverTabCtrl m_bar;
};

TEST_F(HoverTabTest, GradientRowsFocusMarkAndHover) {
  // The content is the tab less the edge; the rows start two above it: with
  // the content from y = 2 to 22, row y has colour number y * 63 / 24.
  int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  // The rows and colours below are worked out for an edge of 2 pixels.
  ASSERT_EQ(edgeY, 2);
  const int x = edgeX + 3;
  // 12 * 63 / 24 is 31.5, cut to 31.
  const int row = 12;  // colour number 31
  struct Case {
    const char* name;
    UINT state;
    bool barHasFocus;
    bool hover;
    COLORREF atRow12;
    bool focusMark;
  };
  const Case cases[] = {
      {"plain", 0, false, false, RGB(245, 245, 249), false},
      {"selected", ODS_SELECTED, false, false, RGB(245, 245, 248), false},
      {"focused", ODS_FOCUS | ODS_SELECTED, true, false, RGB(245, 245, 248), true},
      {"flagged focused, bar without focus", ODS_FOCUS | ODS_SELECTED, false, false,
       RGB(245, 245, 248), false},
      {"hovered", 0, false, true, RGB(248, 248, 249), false},
      {"hovered and selected", ODS_SELECTED, false, true, RGB(248, 248, 245), false},
  };
  for (const Case& c : cases) {
    // The focus mark needs the request's focus flag and the bar's real keyboard focus together, so
    // the focus is set anew for each case.
    SetFocus(c.barHasFocus ? m_tabs : m_parent.Handle());
    if (c.hover)
      MoveMouseTo(3);
    else
      SendMessageW(m_tabs, WM_MOUSELEAVE, 0, 0);
    // The draw request has no hover flag; the bar goes by its hot tab, which must therefore be
    // right before drawing.
    ASSERT_EQ(m_bar.HotTab(), c.hover ? 3 : -1) << c.name;
    Canvas canvas(200, 30, kMarker);
    Draw(canvas, 3, c.state);
    EXPECT_EQ(canvas.At(x, row), c.atRow12) << c.name;
    // The focus mark: a line along the content's bottom edge.
    EXPECT_EQ(canvas.At(x, 22) == RGB(0, 0, 0), c.focusMark) << c.name;
    // The hovered tab: an orange line along the top of the content.
    EXPECT_EQ(canvas.At(40, edgeY) == kOrange, c.hover) << c.name;
    EXPECT_EQ(canvas.At(40, edgeY + 1) == kOrange, c.hover) << c.name;
  }
  // A tab lower in the bar is filled down to its content's bottom all the same.
  SendMessageW(m_tabs, WM_MOUSELEAVE, 0, 0);
  // This tab starts at y = 4, so its content spans 6 to 26 and the colour rows count from 4. The
  // last row, 25, is number 21, and 21 * 63 / 24 cut to a whole number is 55.
  Canvas lower(200, 40, kMarker);
  Draw(lower, 3, 0, 4);
  EXPECT_EQ(lower.At(x, 25), RGB(237, 237, 244)) << "colour number 55 on the content's last row";
}

TEST_F(HoverTabTest, TheNinthTabCoversTheStripToItsRight) {
  const COLORREF background = GetSysColor(COLOR_BTNHIGHLIGHT);
  struct Case {
    int tab;
    bool coversStrip;
  };
  // The tab itself ends at x = 80. Both tabs fill x = 81 as well; index 8 still covers x = 131,
  // while x = 132 keeps the marker.
  for (const Case& c : {Case{7, false}, Case{8, true}}) {
    Canvas canvas(200, 30, kMarker);
    Draw(canvas, c.tab, 0);
    EXPECT_EQ(canvas.At(81, 10), background) << "tab " << c.tab << ": two pixels past its edge";
    EXPECT_EQ(canvas.At(80 + 51, 10) == background, c.coversStrip) << "tab " << c.tab;
    EXPECT_EQ(canvas.At(80 + 52, 10), kMarker) << "tab " << c.tab;
  }
}

TEST_F(HoverTabTest, DisabledTextIsEmbossed) {
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const RECT area = {4, 4, 76, 22};
  struct Case {
    const char* name;
    UINT state;
    bool barEnabled;
    bool disabled;
  };
  // The third case sets no disabled flag in the request, so its look has to come from the state of
  // the bar's window.
  const Case cases[] = {
      {"enabled", 0, true, false},
      {"disabled tab", ODS_DISABLED, true, true},
      {"disabled bar (no car yet)", 0, false, true},
  };
  for (const Case& c : cases) {
    EnableWindow(m_tabs, c.barEnabled);
    Canvas canvas(200, 30, kMarker);
    Draw(canvas, 0, c.state);
    EXPECT_EQ(canvas.Count(area, text) > 0, !c.disabled) << c.name;
    EXPECT_EQ(canvas.Count(area, shadow) > 0, c.disabled) << c.name;
  }
  EnableWindow(m_tabs, TRUE);
}

TEST_F(HoverTabTest, TheLitTabFollowsTheMouse) {
  struct Step {
    const char* what;
    int tab;  // -1: the mouse leaves the bar
  };
  const Step steps[] = {{"over tab 3", 3}, {"on to tab 5", 5}, {"away", -1}, {"back on tab 0", 0}};
  for (const Step& step : steps) {
    if (step.tab >= 0)
      MoveMouseTo(step.tab);
    else
      SendMessageW(m_tabs, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(m_bar.HotTab(), step.tab) << step.what;
    // Three tabs are drawn after every step, so the tab just left must lose its line as well as
    // the new one gain it.
    for (int tab : {0, 3, 5}) {
      Canvas canvas(200, 30, kMarker);
      Draw(canvas, tab, 0);
      EXPECT_EQ(canvas.At(40, 2) == kOrange, tab == step.tab) << step.what << ", tab " << tab;
    }
  }
  // Tab 0 is still hot from the last step, so -1 means the bar let go of it and did not merely
  // ignore tab 2. SendMessageW reaches a disabled window, which real mouse input does not.
  EnableWindow(m_tabs, FALSE);
  MoveMouseTo(2);
  EXPECT_EQ(m_bar.HotTab(), -1) << "a disabled bar lights nothing";
}

TEST_F(HoverTabTest, TheBarPaintsThroughItsParent) {
  // A real paint: the tab control asks its parent, which hands over to the bar.
  MoveMouseTo(4);
  RECT rect;
  TabCtrl_GetItemRect(m_tabs, 4, &rect);
  RECT client;
  GetClientRect(m_tabs, &client);
  Canvas canvas(client.right, client.bottom, kMarker);
  // The canvas has the size of the bar's client area, so the rectangle from TabCtrl_GetItemRect
  // fits it unchanged.
  SendMessageW(m_tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
  RECT top = {rect.left, rect.top, rect.right, rect.top + 6};
  EXPECT_GT(canvas.Count(top, kOrange), 0) << "the hovered tab is lit";
}
}  // namespace
