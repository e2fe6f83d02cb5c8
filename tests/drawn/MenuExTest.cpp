/*
 * Tests a menu class that turns the items of popups into owner-drawn ones and leaves the menu bar
 * to the system. Each converted item carries a pointer to its record in the menu's item data, and
 * measuring and drawing find the item through that pointer. The tests build the requests Windows
 * would send, taking identifier and data from the real menu, then check sizes or read pixels back
 * from a canvas. Popups are covered at two levels, since both conversion and background colour
 * must reach nested ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnTestForms.h"
#include "DrawnTestSupport.h"
#include "ui/controls/MenuEx.h"

namespace {
// Looks the item up by position, because separators and popups have no command identifier to find
// them by.
MENUITEMINFOW ItemInfo(HMENU menu, int position) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
  GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
  return info;
}

const MenuExItem* Record(HMENU menu, int position) {
  return reinterpret_cast<const MenuExItem*>(ItemInfo(menu, position).dwItemData);
}

constexpr COLORREF kMarker = RGB(1, 2, 3);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class MenuExTest : public testing::Test {
 protected:
  // The nested popup is item 4 of the first popup, so both handles can be fetched only after the
  // menu is loaded.
  MenuExTest() {
    m_menu.LoadOwnerDrawMenu(IDR_TEST_MENU);
    m_popup = GetSubMenu(m_menu.Handle(), 0);
    m_nested = GetSubMenu(m_popup, 4);
  }

  MEASUREITEMSTRUCT Measure(HMENU menu, int position) {
    MEASUREITEMSTRUCT request = {};
    request.CtlType = ODT_MENU;
    request.itemID = ItemInfo(menu, position).wID;
    request.itemData = ItemInfo(menu, position).dwItemData;
    EXPECT_TRUE(m_menu.MeasureItem(request));
    return request;
  }

  // Draws one item of a popup at the top-left corner of the canvas.
  void Draw(Canvas& canvas, HMENU menu, int position, UINT state, int width = 120) {
    // For menus, hwndItem holds the menu handle instead of a window. The height comes from
    // Measure, as it would when Windows lays out the popup, so a separator is drawn 10 high and a
    // command 19.
    DRAWITEMSTRUCT request = {};
    request.CtlType = ODT_MENU;
    request.itemID = ItemInfo(menu, position).wID;
    request.itemAction = ODA_DRAWENTIRE;
    request.itemState = state;
    request.hwndItem = reinterpret_cast<HWND>(menu);
    request.hDC = canvas.Dc();
    request.itemData = ItemInfo(menu, position).dwItemData;
    request.rcItem = {0, 0, width, static_cast<LONG>(Measure(menu, position).itemHeight)};
    EXPECT_TRUE(m_menu.DrawItem(request));
  }

  CMenuEx m_menu;
  HMENU m_popup = nullptr;
  HMENU m_nested = nullptr;
};

TEST_F(MenuExTest, PopupItemsBecomeOwnerDrawnAndTheMenuBarStaysPlain) {
  ASSERT_EQ(GetMenuItemCount(m_menu.Handle()), 2);
  for (int position = 0; position < 2; ++position)
    EXPECT_FALSE(ItemInfo(m_menu.Handle(), position).fType & MFT_OWNERDRAW)
        << "menu bar item " << position << " is drawn by the system";
  EXPECT_EQ(GetMenuItemID(m_menu.Handle(), 1), static_cast<UINT>(ID_TEST_PLAIN));

  struct Case {
    HMENU menu;
    int position;
    const wchar_t* text;
    int command;
    UINT state;  // checked and greyed as in the resource
    bool separator;
  };
  // The popup at position 4 has the command -1, which is also what GetMenuItemID reports for an
  // item that opens a submenu.
  const Case cases[] = {
      {m_popup, 0, L"新增", ID_TEST_PLAIN, 0, false},
      {m_popup, 1, L"已选", ID_TEST_CHECKED, MF_CHECKED, false},
      {m_popup, 2, L"不可用", ID_TEST_GREYED_CHECKED, MF_CHECKED | MF_GRAYED, false},
      {m_popup, 3, L"", 0, 0, true},
      {m_popup, 4, L"新增", -1, 0, false},
      {m_nested, 0, L"里层", ID_TEST_NESTED, 0, false},
  };
  for (const Case& c : cases) {
    MENUITEMINFOW info = ItemInfo(c.menu, c.position);
    const MenuExItem* record = Record(c.menu, c.position);
    ASSERT_NE(record, nullptr) << c.position;
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << c.position;
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, c.separator)
        << "a separator stays one, so the keyboard passes over it";
    EXPECT_EQ(record->text, c.text);
    EXPECT_EQ(record->commandId, c.command);
    if (!c.separator) {
      // MFS_GRAYED covers two bits (3) but MF_GRAYED only one (1). The greyed and checked item
      // must therefore give exactly 8 + 1 = 9, with the MF_DISABLED bit clear.
      EXPECT_EQ(info.fState & (MFS_CHECKED | MFS_GRAYED), c.state) << record->text;
    }
  }
  EXPECT_NE(m_nested, nullptr) << "the nested popup is kept";
}

TEST_F(MenuExTest, ItemSizes) {
  EXPECT_EQ(Measure(m_popup, 3).itemHeight, 10u) << "separator";
  for (int position : {0, 1, 2, 4}) EXPECT_EQ(Measure(m_popup, position).itemHeight, 19u);
  // Item 4 is a popup with the same text as command 0.
  EXPECT_EQ(Measure(m_popup, 4).itemWidth, Measure(m_popup, 0).itemWidth + 15);
  EXPECT_GT(Measure(m_popup, 0).itemWidth, 16u) << "the text and the image column";

  // This record was made outside the menu, so its address matches none of the menu's items and the
  // request has to be refused.
  MenuExItem stranger;
  MEASUREITEMSTRUCT foreign = {};
  foreign.CtlType = ODT_MENU;
  foreign.itemData = reinterpret_cast<ULONG_PTR>(&stranger);
  EXPECT_FALSE(m_menu.MeasureItem(foreign)) << "items of other menus are left alone";
}

TEST_F(MenuExTest, LookOfEachKindOfItem) {
  const COLORREF orange = RGB(255, 164, 26);
  const COLORREF text = GetSysColor(COLOR_MENUTEXT);
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    const char* name;
    int position;
    UINT state;
    std::vector<Pixel> pixels;
  };
  // The item is 120 by 19 on a canvas of 130 by 24, so x = 120 is the first column outside it and
  // must keep the marker. Selected, the frame takes x = 0 and x = 119. The separator is 10 high,
  // which puts its line at y = 5.
  const Case cases[] = {
      {"command", 0, 0, {{1, 9, orange}, {10, 9, kWhite}, {116, 9, kWhite}, {120, 9, kMarker}}},
      {"selected command",
       0,
       ODS_SELECTED,
       {{0, 9, RGB(143, 194, 231)}, {119, 9, RGB(143, 194, 231)}, {10, 9, RGB(57, 96, 185)},
        {116, 9, RGB(57, 96, 185)}}},
      // Etched line at half height, from the text's left edge to two pixels
      // short of the right edge.
      {"separator",
       3,
       0,
       {{1, 5, orange}, {26, 5, RGB(64, 0, 128)}, {116, 5, RGB(64, 0, 128)}, {26, 6, kWhite},
        {117, 5, kWhite}, {30, 4, kWhite}, {25, 5, kWhite}, {119, 5, kWhite}}},
  };
  for (const Case& c : cases) {
    Canvas canvas(130, 24, kMarker);
    Draw(canvas, m_popup, c.position, c.state);
    for (const Pixel& p : c.pixels)
      EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
  }

  // The check mark "√" sits in the image column; greyed it is embossed grey.
  const RECT box = {0, 0, 20, 19};
  struct Check {
    const char* name;
    UINT state;
    bool inText, inGrey;
  };
  const Check checks[] = {{"plain", 0, false, false},
                          {"checked", ODS_CHECKED, true, false},
                          {"checked and greyed", ODS_CHECKED | ODS_GRAYED, false, true}};
  // All three cases draw item 1, which is checked in the resource. The plain case shows no mark,
  // so the state in the request decides and not the one stored in the menu.
  for (const Check& c : checks) {
    Canvas canvas(130, 24, kMarker);
    Draw(canvas, m_popup, 1, c.state);
    EXPECT_EQ(canvas.Count(box, text) > 0, c.inText) << c.name;
    EXPECT_EQ(canvas.Count(box, RGB(127, 127, 127)) > 0, c.inGrey) << c.name;
  }

  // A greyed item's text is drawn in the disabled style, not in the text colour.
  Canvas greyed(130, 24, kMarker);
  // The counted area starts at x = 26, the text's left edge, which keeps the image column out of
  // it.
  Draw(greyed, m_popup, 2, ODS_GRAYED);
  const RECT textArea = {26, 0, 120, 19};
  EXPECT_EQ(greyed.Count(textArea, text), 0);
  EXPECT_GT(greyed.Count(textArea, GetSysColor(COLOR_3DSHADOW)), 0);
}

TEST_F(MenuExTest, BackgroundColourReachesNestedPopups) {
  const COLORREF green = RGB(200, 255, 200);
  Canvas before(130, 24, kMarker);
  Draw(before, m_nested, 0, 0);
  EXPECT_EQ(before.At(116, 9), kWhite);
  // The colour is set after loading, so it has to reach popups that were converted earlier. The
  // same pixel was white before, which rules out a match by chance.
  m_menu.SetBackColor(green);
  for (HMENU popup : {m_popup, m_nested}) {
    Canvas after(130, 24, kMarker);
    Draw(after, popup, 0, 0);
    EXPECT_EQ(after.At(116, 9), green) << (popup == m_nested ? "nested popup" : "popup");
  }
}

TEST_F(MenuExTest, AMissingResourceLeavesAnEmptyMenu) {
  // With no such resource the call returns 1, yet the handle is valid and the menu can be asked
  // for its item count.
  CMenuEx menu;
  EXPECT_EQ(menu.LoadOwnerDrawMenu(9999), 1);
  ASSERT_NE(menu.Handle(), nullptr);
  EXPECT_EQ(GetMenuItemCount(menu.Handle()), 0);
}
}  // namespace
