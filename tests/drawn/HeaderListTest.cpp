/*
 * Tests a list control whose header is painted with pictures. The picture resources and the font
 * choice are checked directly; the list itself is checked by painting its header into a canvas and
 * reading pixels back. The tests on a created list share a fixture whose parent window passes
 * WM_NOTIFY back to the list, the route by which column clicks reach the sorting. One test takes
 * its list from a dialog template, where the dialog does the passing. Sort states read -1 for
 * descending, 1 for ascending and 0 for none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrawnTestForms.h"
#include "DrawnTestSupport.h"
#include "res/resource.h"
#include "ui/controls/MyListCtrl.h"
#include "win/Dialog.h"

namespace {
constexpr COLORREF kTop = RGB(111, 187, 252);
constexpr COLORREF kBottom = RGB(37, 112, 214);
constexpr COLORREF kArrow = RGB(255, 153, 0);

// The caption is copied because pszText points to non-const characters. The copy only has to last
// until the insert returns, as the control keeps its own text.
void AddColumn(HWND list, int index, const wchar_t* caption, int width) {
  std::wstring text = caption;
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = text.data();
  ListView_InsertColumn(list, index, &column);
}

// The rectangle is in the header's client coordinates, which the tests also use as pixel positions
// in the painted canvas.
RECT CaptionRect(HWND list, int column) {
  RECT rect = {};
  Header_GetItemRect(ListView_GetHeader(list), column, &rect);
  return rect;
}

// A report list in a parent window that hands the list's notifications to it.
class ListTest : public testing::Test {
 protected:
  // The handler is set before the columns go in, so notifications they cause already reach the
  // list. The widths fix the captions at x 0 to 100, 100 to 180 and 180 to 240.
  ListTest() {
    RECT rect = {10, 10, 410, 210};
    EXPECT_TRUE(m_list.Create(m_parent.Handle(), 500, rect,
                              WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL));
    m_list.GetHeaderCtrl().LoadPictures({IDB_HEADER_BACK, IDB_HEADER_UP, IDB_HEADER_DOWN});
    m_parent.SetHandler([this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
      return message == WM_NOTIFY && m_list.OnNotify(*reinterpret_cast<NMHDR*>(lParam), result);
    });
    HWND list = m_list.Window();
    AddColumn(list, 0, L"配件名称", 100);
    AddColumn(list, 1, L"单价", 80);
    AddColumn(list, 2, L"一个很长很长很长的配件描述", 60);
  }

  // Sends what a list view sends when a caption is clicked: iItem is -1 and iSubItem names the
  // column. SendMessageW returns only after the handler has run, so the new sort state can be read
  // at once.
  void Click(int column) {
    NMLISTVIEW click = {};
    click.hdr = {m_list.Window(), 500, static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(m_parent.Handle(), WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&click));
  }

  ParentWindow m_parent;
  CMyListCtrl m_list;
};

TEST(HeaderPicturesTest, GradientAndArrowPictures) {
  struct Case {
    int id;
    int width;
    bool arrow;
  };
  for (const Case& c : {Case{IDB_HEADER_BACK, 137, false}, Case{IDB_HEADER_UP, 17, true},
                        Case{IDB_HEADER_DOWN, 17, true}}) {
    // As a section, the picture keeps the resource's own depth.
    auto bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(c.id),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr) << c.id;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, c.width) << c.id;
    EXPECT_EQ(info.bmHeight, 17) << c.id;
    EXPECT_EQ(info.bmBitsPixel, 24) << c.id;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), kTop) << c.id;
    EXPECT_EQ(GetPixel(dc, 0, 16), kBottom) << c.id;
    // Pixel (8, 8) lies inside both triangles, so this one comparison demands the arrow colour in
    // the arrow pictures and its absence in the plain one.
    EXPECT_EQ(GetPixel(dc, 8, 8) == kArrow, c.arrow) << c.id;
    if (c.arrow) {
      // The triangle is 7 pixels wide at its base: at the bottom pointing up.
      int wideRow = c.id == IDB_HEADER_UP ? 9 : 6;
      // Columns 5 to 11 are the 7 pixel base. Row 15 - wideRow is at the tip: row 6 for the upward
      // arrow with its base in row 9, row 9 for the downward one with its base in row 6.
      EXPECT_EQ(GetPixel(dc, 5, wideRow), kArrow) << c.id;
      EXPECT_EQ(GetPixel(dc, 11, wideRow), kArrow) << c.id;
      EXPECT_NE(GetPixel(dc, 4, wideRow), kArrow) << c.id;
      EXPECT_NE(GetPixel(dc, 5, 15 - wideRow), kArrow) << c.id << ": narrow at the tip";
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}

// A charset above 2 keeps the menu font's face; GB2312_CHARSET is 134. The values 0 to 2 give
// Tahoma, or MS Sans Serif where Tahoma is missing. The menu face is 宋体 in every case, so the
// other results show that it was passed over.
TEST(HeaderFontTest, FaceFollowsTheMenuFont) {
  struct Case {
    const char* name;
    BYTE charset;
    bool tahoma;
    const wchar_t* face;
  };
  const Case cases[] = {
      {"Chinese menu font", GB2312_CHARSET, true, L"宋体"},
      {"western menu font", ANSI_CHARSET, true, L"Tahoma"},
      {"default charset", DEFAULT_CHARSET, true, L"Tahoma"},
      {"symbol charset is not above 2", SYMBOL_CHARSET, true, L"Tahoma"},
      {"no Tahoma", ANSI_CHARSET, false, L"MS Sans Serif"},
  };
  for (const Case& c : cases) {
    LOGFONTW menu = {};
    menu.lfCharSet = c.charset;
    lstrcpynW(menu.lfFaceName, L"宋体", LF_FACESIZE);
    EXPECT_EQ(HeaderFontFace(menu, c.tahoma), c.face) << c.name;
  }
}

TEST_F(ListTest, CaptionsOnTheGradientAndTheSortArrow) {
  HWND list = m_list.Window();
  RECT price = CaptionRect(list, 1);
  int height = price.bottom - price.top;
  auto plain = PaintHeader(list);
  int x = price.left + 3;
  EXPECT_LE(ColourDistance(plain->At(x, price.top), kTop), 12) << "light blue at the top";
  EXPECT_LE(ColourDistance(plain->At(x, price.bottom - 1), kBottom), 12) << "blue at the bottom";
  EXPECT_EQ(plain->Count(price, RGB(255, 255, 255)) > 0, true) << "white caption text";
  EXPECT_EQ(plain->Count(price, kArrow), 0) << "no arrow while unsorted";

  for (bool ascending : {true, false}) {
    m_list.GetHeaderCtrl().SetSortColumn(1, ascending, false);
    EXPECT_EQ(ShownSortArrow(list, 1), ascending ? 1 : -1);
    EXPECT_EQ(ShownSortArrow(list, 0), 0);
    // The arrow square sits at the right end, as wide as the caption is high.
    auto sorted = PaintHeader(list);
    // With a header 20 pixels high, for example, column 1 spans x 100 to 180, of which the square
    // takes 160 to 180 and the caption picture 100 to 160.
    RECT square = {price.right - height, price.top, price.right, price.bottom};
    RECT left = {price.left, price.top, square.left, price.bottom};
    EXPECT_EQ(sorted->Count(left, kArrow), 0) << "the arrow stays in its square";
    EXPECT_GT(sorted->Count(square, kArrow), 0);
    EXPECT_LE(ColourDistance(sorted->At(square.left - 3, square.top), kTop), 12)
        << "the caption picture ends where the square begins";
  }
}

TEST_F(ListTest, PressedCaptionLooksSunken) {
  HWND list = m_list.Window();
  HWND header = ListView_GetHeader(list);
  RECT name = CaptionRect(list, 0);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  POINT centre = {(name.left + name.right) / 2, (name.top + name.bottom) / 2};
  POINT screen = centre;
  ClientToScreen(header, &screen);
  // The pressed caption is the one under the mouse; the system may take a
  // moment to report the new position.
  SetCursorPos(screen.x, screen.y);
  POINT now = {};
  // The comma expression reads the position before each comparison. The wait ends after 50 rounds
  // of 10 ms at the latest, and messages are pumped meanwhile.
  for (int wait = 0; wait < 50 && (GetCursorPos(&now), now.x != screen.x || now.y != screen.y);
       ++wait) {
    PumpWaitingMessages();
    Sleep(10);
  }
  ASSERT_EQ(now.x, screen.x) << "the mouse could not be placed on the caption";
  EXPECT_NE(PaintHeader(list)->At(name.left, name.top), shadow) << "raised: picture to the edge";
  // Button messages carry client coordinates, hence centre and not screen. The header stays
  // pressed until the button-up, so the picture taken in between shows the pressed look.
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
  auto pressed = PaintHeader(list);
  EXPECT_EQ(pressed->At(name.left, name.top), shadow);
  EXPECT_EQ(pressed->At(name.left + 10, name.top), shadow) << "a frame in the shadow colour";
  SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
  ReleaseCapture();
  EXPECT_NE(PaintHeader(list)->At(name.left, name.top), shadow) << "released";
}

TEST_F(ListTest, HeaderWithoutColumnsIsOneRaisedStrip) {
  HWND list = m_list.Window();
  // Runs from the last column to the first, because deleting one moves the later ones down and an
  // upward count would skip some.
  for (int column = 2; column >= 0; --column) ListView_DeleteColumn(list, column);
  HWND header = ListView_GetHeader(list);
  RECT client;
  GetClientRect(header, &client);
  if (client.bottom == 0) {
    // Some list views give an empty header no height: lend it some.
    SetWindowPos(header, nullptr, 0, 0, client.right, 20, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(header, &client);
  }
  auto canvas = PaintHeader(list);
  EXPECT_EQ(canvas->At(5, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised: light top";
  EXPECT_EQ(canvas->At(0, 5), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised: light left";
  EXPECT_EQ(canvas->At(5, client.bottom - 1), GetSysColor(COLOR_BTNSHADOW)) << "dark bottom";
  RECT inside = {2, 2, client.right - 2, client.bottom - 2};
  EXPECT_EQ(canvas->Count(inside, kTop), 0) << "no caption picture";
}

TEST_F(ListTest, ColumnClicksSortDescendingThenAlternate) {
  HWND list = m_list.Window();
  const wchar_t* rows[] = {L"滤清器", L"火花塞", L"刹车片"};
  for (int row = 0; row < 3; ++row) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(rows[row]);
    item.lParam = row;
    ListView_InsertItem(list, &item);
  }
  CMyHeaderCtrl& header = m_list.GetHeaderCtrl();
  struct Step {
    int column;
    int states[3];  // each column's state after the click
  };
  // The first click on column 1 gives -1, the second 1, the third -1. Clicking column 2 then puts
  // column 1 back to 0 and starts at -1, and column 0 does the same to column 2.
  const Step steps[] = {
      {1, {0, -1, 0}}, {1, {0, 1, 0}}, {1, {0, -1, 0}},  // descending, ascending, descending
      {2, {0, 0, -1}},                                  // another column starts descending
      {0, {-1, 0, 0}}, {0, {1, 0, 0}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    Click(steps[i].column);
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(header.GetColumnState(column), steps[i].states[column])
          << "click " << i << ", column " << column;
    EXPECT_EQ(m_list.SortedColumn(), steps[i].column);
  }
  // The base comparison finds every pair equal: the rows keep their order.
  for (int row = 0; row < 3; ++row) {
    wchar_t text[32] = {};
    ListView_GetItemText(list, row, 0, text, 32);
    EXPECT_STREQ(text, rows[row]);
  }
}

// A dialog of the editors, with the list the template makes.
class ListForm : public CDialog {
 public:
  ListForm() : CDialog(IDD_TEST_LIST_FORM) {}
  CMyListCtrl m_parts;
  bool m_attached = false;

 protected:
  // The template has already made the list, so it is attached, not created. The result is kept for
  // the test to check after Create has returned.
  bool OnInit() override {
    m_attached = m_parts.Attach(Item(IDC_TEST_LIST));
    m_parts.GetHeaderCtrl().LoadPictures({IDB_HEADER_BACK, IDB_HEADER_UP, IDB_HEADER_DOWN});
    AddColumn(Item(IDC_TEST_LIST), 0, L"配件名称", 90);
    return true;
  }
  LRESULT OnNotify(NMHDR& header) override {
    LRESULT result = 0;
    if (header.idFrom == IDC_TEST_LIST && m_parts.OnNotify(header, result)) return result;
    return 0;
  }
};

TEST(ListAttachTest, FromADialogTemplate) {
  ListForm form;
  ASSERT_TRUE(form.Create());
  EXPECT_TRUE(form.m_attached);
  HWND list = form.Item(IDC_TEST_LIST);
  RECT caption = CaptionRect(list, 0);
  EXPECT_LE(ColourDistance(PaintHeader(list)->At(caption.left + 3, caption.top), kTop), 12)
      << "the template's header is drawn by the program";
  NMLISTVIEW click = {};
  // The identifier has to be the list's, since ListForm::OnNotify passes on nothing else.
  click.hdr = {list, IDC_TEST_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
  click.iSubItem = 0;
  SendMessageW(form.Handle(), WM_NOTIFY, IDC_TEST_LIST, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(form.m_parts.GetHeaderCtrl().GetColumnState(0), -1) << "the form's click reached it";

  CMyListCtrl other;
  EXPECT_FALSE(other.Attach(form.Item(IDC_TEST_OTHER))) << "an edit box is no list";
  EXPECT_FALSE(other.Attach(nullptr));
}

// WM_SETREDRAW with TRUE makes a hidden window visible, so a list hidden beforehand must be
// checked as well as a shown one. The extra column is deleted again, so both rounds start with the
// same three columns.
TEST_F(ListTest, RedrawSwitchKeepsTheListsVisibility) {
  HWND list = m_list.Window();
  for (bool shown : {true, false}) {
    ShowWindow(list, shown ? SW_SHOW : SW_HIDE);
    m_list.SetRedraw(false);
    AddColumn(list, 3, L"备注", 50);
    m_list.SetRedraw(true);
    EXPECT_EQ(IsWindowVisible(list) != FALSE, shown) << (shown ? "shown list" : "hidden list");
    ListView_DeleteColumn(list, 3);
  }
}
}  // namespace
