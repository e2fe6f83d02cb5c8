// Hooks, recognition, subclassing and the exports, on real windows.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "skin/SkinButton.h"
#include "skin/SkinFrame.h"
#include "skin/SkinSettings.h"
#include "win/Text.h"

namespace {
// A window is subclassed when its own procedure differs from the one its class registered. The
// tests compare this value with ClassProcedure to see whether the library's procedure is in place.
LONG_PTR Procedure(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWLP_WNDPROC); }
LONG_PTR ClassProcedure(HWND hwnd) { return static_cast<LONG_PTR>(GetClassLongPtrW(hwnd, GCLP_WNDPROC)); }

// Title bitmaps plus a settings file with one colour, the smallest skin these tests load.
std::vector<SkinEntry> TestSkin() {
  std::vector<SkinEntry> entries = TitleBitmaps();
  entries.push_back(SettingFile({ColourSetting("dialog_back", RGB(30, 60, 90))}));
  return entries;
}

// A name that is not exported gives a null pointer, so the caller must check the result before
// calling it.
template <typename Function>
Function Bind(HMODULE dll, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

// Stands in for a program that draws its own buttons. The button control sends WM_DRAWITEM to its
// parent, which fills it with magenta, a colour easily told from button grey.
LRESULT CALLBACK OwnerDrawParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    FillSolid(item->hDC, item->rcItem, RGB(255, 0, 255));
    return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
}  // namespace

TEST_F(SkinTest, ButtonsAndDialogsAreRecognisedByClassAndStyle) {
  ASSERT_TRUE(LoadPackage(TestSkin()));
  TestWindow dialog(MakeDialog());
  const CSkinFrame* frame = FindSkinFrame(dialog);
  ASSERT_NE(frame, nullptr) << "a dialog gets a frame record";
  EXPECT_TRUE(frame->HasCaption());
  struct Case {
    const char* label;
    LONG style;
    bool skinned;
    bool pushLike;
  };
  // Recognition is not a plain test of the button type. BS_CHECKBOX is 2 and stays untouched, but
  // with BS_LEFTTEXT (0x20) the value is 0x22 and the button is skinned. BS_PUSHLIKE turns check
  // boxes and radio buttons, otherwise left alone, into skinned ones, and only those two rows
  // expect IsPushLike.
  const Case cases[] = {
      {"push button", BS_PUSHBUTTON, true, false},
      {"default push button", BS_DEFPUSHBUTTON, true, false},
      {"check box (2)", BS_CHECKBOX, false, false},
      {"automatic check box (3)", BS_AUTOCHECKBOX, false, false},
      {"radio button (4)", BS_RADIOBUTTON, false, false},
      {"group box (7)", BS_GROUPBOX, false, false},
      {"automatic radio button (9)", BS_AUTORADIOBUTTON, false, false},
      {"three-state box (5)", BS_3STATE, true, false},
      {"check box with left text (0x22)", BS_CHECKBOX | BS_LEFTTEXT, true, false},
      {"push-like check box", BS_AUTOCHECKBOX | BS_PUSHLIKE, true, true},
      {"push-like radio button", BS_AUTORADIOBUTTON | BS_PUSHLIKE, true, true},
      {"owner-drawn button", BS_OWNERDRAW, true, false},
  };
  for (const Case& c : cases) {
    TestWindow button(MakeButton(dialog, c.style, L"按钮"));
    const CSkinButton* record = FindSkinButton(button);
    EXPECT_EQ(record != nullptr, c.skinned) << c.label;
    // Record and subclassing must agree: a skinned button has both, any other has neither.
    EXPECT_EQ(Procedure(button) != ClassProcedure(button), c.skinned) << c.label << ": subclassing";
    if (record) {
      EXPECT_EQ(record->IsPushLike(), c.pushLike) << c.label;
    }
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a window with WS_BORDER alone has no
  // caption. It still gets a frame record.
  TestWindow noCaption(MakeDialog(WS_POPUP | WS_BORDER));
  ASSERT_NE(FindSkinFrame(noCaption), nullptr);
  EXPECT_FALSE(FindSkinFrame(noCaption)->HasCaption());
  // A child of a skinned dialog is not skinned for that reason; its class decides.
  TestWindow edit(CreateWindowExW(0, L"Edit", L"", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr));
  EXPECT_EQ(Procedure(edit), ClassProcedure(edit)) << "other classes stay untouched";
}

TEST_F(SkinTest, OwnerDrawnButtonsKeepTheirOwnersDrawing) {
  ASSERT_TRUE(LoadPackage(TestSkin()));
  WNDCLASSW parentClass = {};
  parentClass.lpfnWndProc = OwnerDrawParent;
  parentClass.hInstance = GetModuleHandleW(nullptr);
  parentClass.lpszClassName = L"SkinTestOwnerDrawParent";
  RegisterClassW(&parentClass);
  // The parent must be visible, or the button below would receive no paint to test.
  TestWindow parent(CreateWindowExW(0, parentClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 50, 50,
                                    200, 100, nullptr, nullptr, parentClass.hInstance, nullptr));
  TestWindow button(MakeButton(parent, BS_OWNERDRAW, L"自绘"));
  ASSERT_NE(FindSkinButton(button), nullptr);
  // RDW_UPDATENOW has WM_PAINT handled before the call returns, so the pixel can be read at once.
  RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  WindowDc dc(button, false);
  EXPECT_EQ(GetPixel(dc.Get(), 30, 10), RGB(255, 0, 255)) << "the skin painted over an owner-drawn button";
}

// Covers a full cycle on living windows: skinned, released by ExitFacadix, then hooked again with
// a skin loaded anew.
TEST_F(SkinTest, ExitFacadixPutsEveryProcedureBackAndInitWorksAgain) {
  ASSERT_TRUE(LoadPackage(TestSkin()));
  TestWindow dialog(MakeDialog());
  TestWindow first(MakeButton(dialog, BS_PUSHBUTTON));
  TestWindow second(MakeButton(dialog, BS_AUTOCHECKBOX | BS_PUSHLIKE));
  // Without this check the comparison after ExitFacadix would also pass for windows that were
  // never subclassed.
  for (HWND hwnd : {dialog.Get(), first.Get(), second.Get()})
    ASSERT_NE(Procedure(hwnd), ClassProcedure(hwnd));

  const HHOOK hook = InitFacadix(GetCurrentThreadId());
  EXPECT_EQ(InitFacadix(GetCurrentThreadId()), hook) << "a second InitFacadix installs nothing";

  // The windows are still open here, so their procedures have to be put back by ExitFacadix itself
  // and not by their destruction.
  EXPECT_TRUE(ExitFacadix());
  for (HWND hwnd : {dialog.Get(), first.Get(), second.Get()})
    EXPECT_EQ(Procedure(hwnd), ClassProcedure(hwnd)) << "a window kept the library's procedure";
  EXPECT_EQ(FindSkinFrame(dialog), nullptr);
  EXPECT_EQ(FindSkinButton(first), nullptr);
  EXPECT_FALSE(TheSkinSettings().IsLoaded());
  EXPECT_EQ(TheSkinSettings().TitleButtonCell(kTitleClose, 0), nullptr) << "bitmaps freed";
  // The text travels as WM_SETTEXT through the restored procedure. Its three characters must come
  // back as length 3.
  SetWindowTextW(first, L"自己的");
  EXPECT_EQ(GetWindowTextLengthW(first), 3) << "messages reach the button's own procedure";
  TestWindow afterExit(MakeButton(dialog, BS_PUSHBUTTON));
  EXPECT_EQ(FindSkinButton(afterExit), nullptr) << "no hook after ExitFacadix";
  // The result tells whether there was anything to undo, so a repeated call is harmless but
  // returns FALSE.
  EXPECT_FALSE(ExitFacadix()) << "nothing left to remove";

  ASSERT_NE(InitFacadix(GetCurrentThreadId()), nullptr);
  // ExitFacadix dropped the settings along with the hook, so a new InitFacadix needs its skin
  // loaded again.
  EXPECT_TRUE(LoadSkin("test.skin"));
  TestWindow again(MakeButton(dialog, BS_PUSHBUTTON));
  EXPECT_NE(FindSkinButton(again), nullptr) << "a new InitFacadix skins new windows";
  EXPECT_EQ(FindSkinButton(first), nullptr) << "windows from before are never skinned";
}

TEST_F(SkinTest, RecordsGoWithTheirWindowsSkinnedOrNot) {
  ASSERT_TRUE(LoadPackage(TestSkin()));
  // Plain handles, because this test destroys the windows itself and then looks for their records.
  HWND dialog = MakeDialog();
  HWND button = MakeButton(dialog, BS_PUSHBUTTON);
  ASSERT_NE(FindSkinButton(button), nullptr);
  DestroyWindow(button);
  EXPECT_EQ(FindSkinButton(button), nullptr);
  // Without a skin the procedures pass everything on, but a record still ends with its window.
  ASSERT_FALSE(LoadSkin("missing.skin"));
  // A failed LoadSkin leaves the hook installed, so new buttons still get a record although no
  // skin is loaded.
  HWND unskinned = MakeButton(dialog, BS_PUSHBUTTON);
  ASSERT_NE(FindSkinButton(unskinned), nullptr);
  // Destroying the dialog destroys its child button too, so this one call must end both records.
  DestroyWindow(dialog);
  EXPECT_EQ(FindSkinButton(unskinned), nullptr);
  EXPECT_EQ(FindSkinFrame(dialog), nullptr);
}

TEST_F(SkinTest, IconsAndCursorsOnlyForSkinnedWindows) {
  ASSERT_TRUE(LoadPackage(TestSkin()));
  TestWindow dialog(MakeDialog());
  TestWindow button(MakeButton(dialog, BS_PUSHBUTTON));
  TestWindow checkBox(MakeButton(dialog, BS_AUTOCHECKBOX));
  // Icons and cursors loaded with a null instance are shared system ones, so the test does not
  // destroy them.
  HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_TRUE(SetButtonIcon(button, icon, 16, 16, 3, FALSE, nullptr));
  // The plain check box has no button record, hence nowhere to keep an icon; the cursor call below
  // refuses it likewise.
  EXPECT_FALSE(SetButtonIcon(checkBox, icon, 16, 16, 3, FALSE, nullptr));
  EXPECT_FALSE(SetButtonIcon(button, nullptr, 16, 16, 3, FALSE, nullptr));
  EXPECT_TRUE(SetButtonCursor(hand, button));
  EXPECT_FALSE(SetButtonCursor(hand, checkBox));
  // A button is skinned but is not a dialog, so its handle is refused here.
  EXPECT_FALSE(SetDialogCursor(hand, button));

  // A null window sets the default for dialogs that have no cursor of their own.
  EXPECT_TRUE(SetDialogCursor(hand, nullptr));
  // Clears the current cursor, so that finding the hand afterwards proves WM_SETCURSOR put it
  // there.
  SetCursor(nullptr);
  EXPECT_EQ(SendMessageW(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.Get()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
  EXPECT_EQ(GetCursor(), hand) << "the default dialog cursor shows over a dialog without one";
  // The default belongs to no single window, so it is taken back before other tests run.
  SetDialogCursor(nullptr, nullptr);
}

TEST_F(SkinTest, GhzHeldDownShowsTheHiddenMessage) {
  ASSERT_TRUE(LoadPackage(TestSkin()));
  TestWindow dialog(MakeDialog());
  MessageRecorder recorder;
  SendMessageW(dialog, WM_LBUTTONDOWN, 0, 0);
  EXPECT_TRUE(recorder.Messages().empty()) << "shown without the keys";
  {
    // SendMessageW returns only after the click is handled, so the keys need to be held just for
    // this block.
    ScopedKeys keys({'G', 'H', 'Z'});
    SendMessageW(dialog, WM_LBUTTONDOWN, 0, 0);
  }
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].caption, L"Powered by Facadix");
  // The length is counted in GBK bytes, where a Chinese character takes two, and not in wide
  // characters.
  EXPECT_EQ(ToGbk(recorder.Messages()[0].text).size(), 56u);
  EXPECT_EQ(recorder.Messages()[0].text.find(L"Facadix"), 0u) << ToUtf8(recorder.Messages()[0].text);
}

// Uses the built library through its exports alone, so skinning is judged by window procedures and
// the returned colour, not by looking up records.
TEST(FacadixDll, ExportsWorkThroughLoadLibrary) {
  HMODULE dll = LoadLibraryW((DistFolder() + L"Facadix.dll").c_str());
  ASSERT_NE(dll, nullptr);
  auto init = Bind<InitFacadixFunction>(dll, "InitFacadix");
  auto exit = Bind<ExitFacadixFunction>(dll, "ExitFacadix");
  auto load = Bind<LoadSkinFunction>(dll, "LoadSkin");
  auto colour = Bind<GetDialogBkColorFunction>(dll, "Skin_GetDialogBkColor");
  // These three are only checked for presence; the calls themselves are tested above.
  for (const char* name : {"SetButtonIcon", "SetButtonCursor", "SetDialogCursor"})
    EXPECT_NE(GetProcAddress(dll, name), nullptr) << name;
  ASSERT_TRUE(init && exit && load && colour);
  EXPECT_EQ(colour(), 0u) << "no skin yet";
  {
    // The skin is named without a folder, so the working directory has to be the one that holds
    // xp.skin while it loads.
    ScopedWorkingDirectory inDist(DistFolder());
    ASSERT_NE(init(GetCurrentThreadId()), nullptr);
    EXPECT_TRUE(load("xp.skin"));
  }
  EXPECT_EQ(colour(), RGB(236, 233, 216));
  {
    TestWindow dialog(MakeDialog());
    EXPECT_NE(Procedure(dialog), ClassProcedure(dialog));
    // ExitFacadix runs while the dialog is open and before FreeLibrary. In the other order the
    // window would keep a procedure in unloaded code.
    EXPECT_TRUE(exit());
    EXPECT_EQ(Procedure(dialog), ClassProcedure(dialog));
  }
  FreeLibrary(dll);
}
