// Pixels that prove each look and state of buttons and title bars, hit tests,
// and title buttons acting on release.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "skin/SkinButton.h"
#include "skin/SkinFrame.h"
#include "skin/SkinSettings.h"

namespace {
// The order is normal, focus, press, disabled, as PaintSkin hands them to the settings. All four
// differ, so one pixel from the middle of a button tells which state was painted. The hot state
// expects the focus colour, kBack[1].
constexpr COLORREF kBack[4] = {RGB(100, 150, 200), RGB(120, 170, 60), RGB(60, 90, 30), RGB(140, 140, 140)};
constexpr COLORREF kDialogBack = RGB(30, 60, 90);
constexpr COLORREF kTitleBack = RGB(70, 80, 90);
constexpr COLORREF kBorder = RGB(90, 10, 10);
constexpr COLORREF kBorderLine = RGB(10, 90, 10);
constexpr COLORREF kRingHot = RGB(250, 195, 88);
constexpr COLORREF kRingFocused = RGB(152, 184, 234);
constexpr COLORREF kRingPlain = RGB(241, 241, 237);

// Entries stand in a fixed order: four title strips, title_top.bmp, button.bmp, then setting.dat.
// With titleTop true button.bmp is therefore index 5, which the fallback test relies on when it
// erases that entry. Without titleTop it moves to index 4.
std::vector<SkinEntry> PaintSkin(bool useBitmap, bool useShade, bool xpStyle, bool titleTop = true) {
  std::vector<SkinEntry> entries = TitleBitmaps(titleTop);
  entries.push_back(ButtonBitmap());
  entries.push_back(SettingFile({
      ColourSetting("dialog_back", kDialogBack), ColourSetting("title_back", kTitleBack),
      ColourSetting("dialog_border_clr", kBorder), ColourSetting("dialog_border_line", kBorderLine),
      IntSetting("title_btn_wid", kTitleButtonSize), IntSetting("title_btn_hei", kTitleButtonSize),
      IntSetting("title_btn_space", 2), IntSetting("dialog_border_wid", 4),
      FlagSetting("button_use_bmp", useBitmap), FlagSetting("button_use_shade", useShade),
      FlagSetting("button_xp_style", xpStyle), ColourSetting("button_back_norm", kBack[0]),
      ColourSetting("button_back_focus", kBack[1]), ColourSetting("button_back_press", kBack[2]),
      ColourSetting("button_back_disab", kBack[3])}));
  return entries;
}

// MakeDialog places windows at (200, 150), so this screen point lies off them and nothing is hot.
// A maximised dialog does cover it, but not at its title buttons.
void MoveCursorAway() { PlaceCursor(POINT{5, 5}); }

// Integer division is close enough, since each strip cell is one solid colour: an 18 pixel button
// is sampled 9 pixels from its left edge.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The point is a by-value copy, so converting it in place leaves the caller's client coordinates
// alone.
void MoveCursorToClient(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  PlaceCursor(client);
}

COLORREF ClientPixel(HWND hwnd, int x, int y) {
  WindowDc dc(hwnd, false);
  return GetPixel(dc.Get(), x, y);
}

// Coordinates count from the window's own top left corner, as the frame's button rectangles do, so
// title bar and borders can be read, which client coordinates would not start from.
COLORREF WindowPixel(HWND hwnd, POINT window) {
  WindowDc dc(hwnd, true);
  return GetPixel(dc.Get(), window.x, window.y);
}

// Turns a window coordinate into the screen coordinate that the cursor and the non-client mouse
// messages use.
POINT ToScreen(HWND hwnd, POINT window) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return POINT{r.left + window.x, r.top + window.y};
}

// Puts x in the low word and y in the high word, 16 bits each, the layout in which non-client
// mouse messages carry a screen point.
LPARAM Packed(POINT p) { return MAKELPARAM(p.x, p.y); }

// The ring of the XP look lies two pixels in from the left edge, on the middle row.
COLORREF RingPixel(HWND button) {
  // Looking one pixel to either side keeps the test from depending on the exact column. The first
  // ring colour found wins, and CLR_INVALID doubles as the table's mark for a button without a
  // ring.
  for (int x = 1; x <= 3; ++x) {
    const COLORREF c = ClientPixel(button, x, 10);
    if (c == kRingHot || c == kRingFocused || c == kRingPlain) return c;
  }
  return CLR_INVALID;
}

// Names what the test does to the button before painting. kPressed also puts the pointer over the
// button, so a pressed button counts as hot too.
enum ButtonSetup { kNormal, kHot, kPressed, kFocused, kDisabled, kPushLikeChecked };

class SkinPaintTest : public SkinTest {
 protected:
  // The pointer moves while the hooks are still installed, because the base class removes them.
  // The next test then starts with nothing under the pointer.
  void TearDown() override {
    MoveCursorAway();
    SkinTest::TearDown();
  }
};
}  // namespace

TEST_F(SkinPaintTest, ButtonLooksAndStates) {
  struct Case {
    const char* label;
    bool useBitmap, useShade, xpStyle;
    ButtonSetup setup;
    COLORREF centre;
    COLORREF ring;  // CLR_INVALID: no ring
  };
  // Two pairs of rows are easy to confuse. A button held down loses its ring, while a checked
  // push-like box has the same pressed fill but keeps the plain ring. Focus changes only the ring,
  // while hot changes fill and ring.
  const Case cases[] = {
      {"XP normal", false, false, true, kNormal, kBack[0], kRingPlain},
      {"XP hot", false, false, true, kHot, kBack[1], kRingHot},
      {"XP focused", false, false, true, kFocused, kBack[0], kRingFocused},
      {"XP pressed has no ring", false, false, true, kPressed, kBack[2], CLR_INVALID},
      {"XP disabled has no ring", false, false, true, kDisabled, kBack[3], CLR_INVALID},
      {"XP push-like checked paints pressed", false, false, true, kPushLikeChecked, kBack[2], kRingPlain},
      {"plain normal", false, false, false, kNormal, kBack[0], CLR_INVALID},
      {"plain disabled", false, false, false, kDisabled, kBack[3], CLR_INVALID},
      {"plain pressed", false, false, false, kPressed, kBack[2], CLR_INVALID},
      {"bitmap normal", true, false, false, kNormal, ButtonCellColour(0), CLR_INVALID},
      {"bitmap hot", true, false, false, kHot, ButtonCellColour(1), CLR_INVALID},
      {"bitmap pressed", true, false, false, kPressed, ButtonCellColour(2), CLR_INVALID},
      {"bitmap disabled uses cell 3", true, false, false, kDisabled, ButtonCellColour(3), CLR_INVALID},
  };
  // Each case loads its own skin before making its windows. Button settings missing from a package
  // keep the values of the previous one, so PaintSkin spells out all three look flags and all four
  // back colours each time.
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadPackage(PaintSkin(c.useBitmap, c.useShade, c.xpStyle))) << c.label;
    TestWindow dialog(MakeDialog());
    // A push-like check box looks like a push button but can hold a checked state, which
    // BM_SETCHECK sets below.
    const LONG style = c.setup == kPushLikeChecked ? BS_AUTOCHECKBOX | BS_PUSHLIKE : BS_PUSHBUTTON;
    TestWindow button(MakeButton(dialog, style));
    CSkinButton* record = FindSkinButton(button);
    ASSERT_NE(record, nullptr) << c.label;
    // Focus goes to the dialog first, so that only the kFocused case has it on the button.
    SetFocus(dialog);
    MoveCursorAway();
    if (c.setup == kDisabled) EnableWindow(button, FALSE);
    if (c.setup == kFocused) SetFocus(button);
    if (c.setup == kPushLikeChecked) SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    // (30, 10) is the middle of the 60 by 21 button and also the pixel sampled below.
    if (c.setup == kHot || c.setup == kPressed) MoveCursorToClient(button, POINT{30, 10});
    {
      // The left button is down only while PaintButton runs. For other cases the empty list leaves
      // the key state as it was.
      ScopedKeys keys(c.setup == kPressed ? std::vector<int>{VK_LBUTTON} : std::vector<int>{});
      record->PaintButton();
    }
    EXPECT_EQ(ClientPixel(button, 30, 10), c.centre) << c.label;
    EXPECT_EQ(RingPixel(button), c.ring) << c.label;
    EXPECT_EQ(record->IsHot(), c.setup == kHot || c.setup == kPressed) << c.label;
    // In the XP look the corner pixel keeps the dialog's colour, so a button filled out to its
    // full rectangle would fail here.
    if (c.xpStyle) {
      EXPECT_EQ(ClientPixel(button, 0, 0), kDialogBack) << c.label << ": corner";
    }
  }
}

TEST_F(SkinPaintTest, ShadeOfA21PixelButtonFillsRows0To19) {
  ASSERT_TRUE(LoadPackage(PaintSkin(false, true, false)));
  TestWindow dialog(MakeDialog());
  // The size is spelled out because the expected colours follow from the height: 21 rows put the
  // unshaded row at 21 / 2 = 10.
  TestWindow button(MakeButton(dialog, BS_PUSHBUTTON, L"", 10, 10, 60, 21));
  MoveCursorAway();
  FindSkinButton(button)->PaintButton();
  // back + (row - 10) * 7 per channel, clamped; row 0 and row 20 carry the edges.
  EXPECT_EQ(ClientPixel(button, 30, 1), RGB(37, 87, 137));
  // The offset is (10 - 10) * 7 = 0, so the middle row shows the plain back colour.
  EXPECT_EQ(ClientPixel(button, 30, 10), kBack[0]);
  // The offset is (19 - 10) * 7 = 63. Red gives 163 and green 213, while blue would be 263 and
  // stops at 255.
  EXPECT_EQ(ClientPixel(button, 30, 19), RGB(163, 213, 255));
  EXPECT_EQ(ClientPixel(button, 30, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised edge, top";
  // A shade carried on to this row would give an offset of 70, or RGB(170, 220, 255), so the edge
  // colour shows that it stopped at row 19.
  EXPECT_EQ(ClientPixel(button, 30, 20), GetSysColor(COLOR_BTNSHADOW)) << "row 20 is no shade row";
}

TEST_F(SkinPaintTest, BitmapLookFallsBackForGoodWhenACellIsMissing) {
  std::vector<SkinEntry> entries = PaintSkin(true, false, false);
  // The four title strips and title_top.bmp take indices 0 to 4. The settings still ask for the
  // bitmap look, and the load must succeed all the same.
  entries.erase(entries.begin() + 5);  // button.bmp
  ASSERT_TRUE(LoadPackage(entries));
  TestWindow dialog(MakeDialog());
  TestWindow button(MakeButton(dialog, BS_PUSHBUTTON));
  MoveCursorAway();
  FindSkinButton(button)->PaintButton();
  EXPECT_EQ(ClientPixel(button, 30, 10), kBack[0]) << "plain look in place of the bitmap";
  // The flag itself has to be off, so the fallback is not limited to the one paint checked above.
  EXPECT_FALSE(TheSkinSettings().Button().useBitmap);
}

TEST_F(SkinPaintTest, TitleBarBordersAndTitleButtonCells) {
  ASSERT_TRUE(LoadPackage(PaintSkin(false, false, true)));
  TestWindow dialog(MakeDialog());
  CSkinFrame* frame = FindSkinFrame(dialog);
  ASSERT_NE(frame, nullptr);
  MoveCursorAway();
  // The frame is painted before its button rectangles are read, here and in the two tests that
  // follow.
  frame->PaintFrame();
  RECT window;
  GetWindowRect(dialog, &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // Five pixels left of the leftmost button and one row down, this spot is clear of the buttons
  // and shows only the title bar's fill.
  const POINT titleSpot = {frame->MinimiseRect().left - 5, 1};
  EXPECT_EQ(WindowPixel(dialog, titleSpot), kActiveTitle);
  EXPECT_EQ(WindowPixel(dialog, Centre(frame->CloseRect())), TitleCellColour(kTitleClose, 0));
  EXPECT_EQ(WindowPixel(dialog, Centre(frame->MaximiseRect())), TitleCellColour(kTitleMax, 0));
  EXPECT_EQ(WindowPixel(dialog, Centre(frame->MinimiseRect())), TitleCellColour(kTitleMin, 0));
  EXPECT_EQ(frame->CloseRect().right - frame->CloseRect().left, kTitleButtonSize);
  // From left to right the order is minimise, maximise, close, with the configured gap of 2 pixels
  // before close.
  EXPECT_EQ(frame->MaximiseRect().right + 2, frame->CloseRect().left) << "title_btn_space";
  // The outermost column carries the line colour. Column 2 is still inside the 4 pixel border and
  // carries the border colour. The right and bottom edges are checked the same way from the far
  // side.
  EXPECT_EQ(WindowPixel(dialog, POINT{0, height / 2}), kBorderLine);
  EXPECT_EQ(WindowPixel(dialog, POINT{2, height / 2}), kBorder);
  EXPECT_EQ(WindowPixel(dialog, POINT{width - 1, height / 2}), kBorderLine);
  EXPECT_EQ(WindowPixel(dialog, POINT{width / 2, height - 2}), kBorder);

  // Cells run 0 normal, 1 hot, 2 pressed, 3 disabled. The state is taken from the pointer and the
  // key state at the time of painting, so each change is followed by a new PaintFrame.
  PlaceCursor(ToScreen(dialog, Centre(frame->CloseRect())));
  frame->PaintFrame();
  EXPECT_EQ(WindowPixel(dialog, Centre(frame->CloseRect())), TitleCellColour(kTitleClose, 1)) << "hot";
  {
    ScopedKeys keys({VK_LBUTTON});
    frame->PaintFrame();
  }
  EXPECT_EQ(WindowPixel(dialog, Centre(frame->CloseRect())), TitleCellColour(kTitleClose, 2)) << "pressed";

  MoveCursorAway();
  // No PaintFrame follows, so handling the message must itself repaint the title bar with the
  // inactive colour.
  SendMessageW(dialog, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(WindowPixel(dialog, titleSpot), kInactiveTitle);
}

TEST_F(SkinPaintTest, TitleButtonsFollowTheWindowsBoxes) {
  // The last argument leaves out title_top.bmp, so the title bar is filled with title_back. That
  // colour then shows wherever no button is drawn.
  ASSERT_TRUE(LoadPackage(PaintSkin(false, false, true, false)));
  MoveCursorAway();
  {
    TestWindow closeOnly(MakeDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU));
    CSkinFrame* frame = FindSkinFrame(closeOnly);
    frame->PaintFrame();
    EXPECT_EQ(WindowPixel(closeOnly, Centre(frame->CloseRect())), TitleCellColour(kTitleClose, 0));
    // The frame still reports rectangles for buttons the window lacks, so a rectangle alone does
    // not mean that a button is there.
    EXPECT_EQ(WindowPixel(closeOnly, Centre(frame->MaximiseRect())), kTitleBack)
        << "no maximise button without boxes; title_back without title_top.bmp";
    EXPECT_EQ(WindowPixel(closeOnly, Centre(frame->MinimiseRect())), kTitleBack);
  }
  {
    // With just one of the two boxes both buttons appear, the missing one disabled, as on an
    // ordinary Windows title bar.
    TestWindow minOnly(MakeDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    CSkinFrame* frame = FindSkinFrame(minOnly);
    frame->PaintFrame();
    EXPECT_EQ(WindowPixel(minOnly, Centre(frame->MaximiseRect())), TitleCellColour(kTitleMax, 3))
        << "maximise shows its disabled cell";
    EXPECT_EQ(WindowPixel(minOnly, Centre(frame->MinimiseRect())), TitleCellColour(kTitleMin, 0));
  }
  {
    TestWindow maximised(MakeDialog());
    ShowWindow(maximised, SW_MAXIMIZE);
    CSkinFrame* frame = FindSkinFrame(maximised);
    frame->PaintFrame();
    // Restore takes the place of maximise in the same rectangle, so the hit code stays HTMAXBUTTON
    // and only the picture and the command change.
    EXPECT_EQ(WindowPixel(maximised, Centre(frame->MaximiseRect())), TitleCellColour(kTitleRestore, 0));
    SendMessageW(maximised, WM_NCLBUTTONUP, HTMAXBUTTON,
                 Packed(ToScreen(maximised, Centre(frame->MaximiseRect()))));
    MSG posted;
    // The command is posted, not sent, so it waits in the queue until it is taken here.
    ASSERT_TRUE(PeekMessageW(&posted, maximised, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    // Windows uses the low four bits of a WM_SYSCOMMAND parameter itself, so they are masked off
    // before comparing.
    EXPECT_EQ(posted.wParam & 0xFFF0, static_cast<WPARAM>(SC_RESTORE));
  }
}

TEST_F(SkinPaintTest, HitTestsAndTitleButtonsActOnRelease) {
  ASSERT_TRUE(LoadPackage(PaintSkin(false, false, true)));
  TestWindow dialog(MakeDialog());
  CSkinFrame* frame = FindSkinFrame(dialog);
  MoveCursorAway();
  frame->PaintFrame();
  const POINT closeAt = ToScreen(dialog, Centre(frame->CloseRect()));
  const POINT maxAt = ToScreen(dialog, Centre(frame->MaximiseRect()));
  const POINT minAt = ToScreen(dialog, Centre(frame->MinimiseRect()));
  const POINT titleAt = ToScreen(dialog, POINT{frame->MinimiseRect().left - 20, 5});
  POINT clientAt = {50, 50};
  ClientToScreen(dialog, &clientAt);
  struct HitCase {
    const char* label;
    POINT at;
    LRESULT code;
  };
  const HitCase hits[] = {{"close", closeAt, HTCLOSE}, {"maximise", maxAt, HTMAXBUTTON},
                          {"minimise", minAt, HTMINBUTTON}, {"title bar", titleAt, HTCAPTION},
                          {"client area", clientAt, HTCLIENT}};
  // WM_NCHITTEST takes screen coordinates, which is why every point above was converted first.
  for (const HitCase& c : hits)
    EXPECT_EQ(SendMessageW(dialog, WM_NCHITTEST, 0, Packed(c.at)), c.code) << c.label;

  // Returns 0 when nothing is queued, which is none of the commands expected here. PM_REMOVE takes
  // the message out, so each call sees just what was posted since the last one.
  auto postedCommand = [&]() -> WPARAM {
    MSG posted;
    if (!PeekMessageW(&posted, dialog, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) return 0;
    return posted.wParam & 0xFFF0;
  };
  // A press on close and a release elsewhere on the title bar does nothing.
  SendMessageW(dialog, WM_NCLBUTTONDOWN, HTCLOSE, Packed(closeAt));
  EXPECT_EQ(postedCommand(), 0u) << "a press alone acted";
  SendMessageW(dialog, WM_NCLBUTTONUP, HTCAPTION, Packed(titleAt));
  EXPECT_EQ(postedCommand(), 0u) << "released off the button, yet it acted";
  EXPECT_TRUE(IsWindow(dialog));
  struct ReleaseCase {
    const char* label;
    POINT at;
    LRESULT code;
    WPARAM command;
  };
  const ReleaseCase releases[] = {{"close", closeAt, HTCLOSE, SC_CLOSE},
                                  {"maximise", maxAt, HTMAXBUTTON, SC_MAXIMIZE},
                                  {"minimise", minAt, HTMINBUTTON, SC_MINIMIZE}};
  // A release over a button is enough here, with no press before it. The commands are taken from
  // the queue and never dispatched, so the dialog stays open and unchanged even though close comes
  // first.
  for (const ReleaseCase& c : releases) {
    SendMessageW(dialog, WM_NCLBUTTONUP, c.code, Packed(c.at));
    EXPECT_EQ(postedCommand(), c.command) << c.label;
  }
}
