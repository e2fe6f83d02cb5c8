/*
 * Opens the program's real windows and looks at them from outside through window handles: the
 * advertisement panel with its hosted browser, the main window that takes in this panel, and the
 * about box. Page loading and the online check make progress only while messages are pumped, so
 * these tests pump before they compare. What the browser shows is asked of the browser control
 * itself. For the about box, pictures of known size are written to a temporary folder and the size
 * on screen is compared.
 */
#include <windows.h>
#include <exdisp.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/OpenMainWindow.h"
#include "TestSupport.h"
#include "ui/main/AboutDlg.h"
#include "main/MainTestSupport.h"
#include "res/resource.h"
#include "ui/controls/WebAdDlg.h"
#include "ui/main/MainDlg.h"
#include "win/Strings.h"
#include "win/Text.h"

namespace {

// The address the browser hosted in a window was last sent to, read from the
// browser itself; empty when the window holds no browser.
std::wstring BrowserAddress(HWND window) {
  using GetControl = HRESULT(WINAPI*)(HWND, IUnknown**);
  // Only looks for a library that is already loaded and adds no reference to it, so there is
  // nothing to free. If it is not loaded, the window counts as having no browser.
  HMODULE atl = GetModuleHandleW(L"atl.dll");
  auto getControl = atl ? reinterpret_cast<GetControl>(reinterpret_cast<void*>(
                              GetProcAddress(atl, "AtlAxGetControl")))
                        : nullptr;
  IUnknown* control = nullptr;
  if (!getControl || FAILED(getControl(window, &control)) || !control) return L"";
  IWebBrowser2* browser = nullptr;
  // The result is not needed: a control that is no browser leaves the pointer null. The control
  // can be released at once, since the browser pointer has its own reference.
  control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
  control->Release();
  if (!browser) return L"";
  BSTR location = nullptr;
  browser->get_LocationURL(&location);
  // The location may be null, and its text must be copied before the BSTR is freed.
  std::wstring address = location ? location : L"";
  SysFreeString(location);
  browser->Release();
  return address;
}

// The outer size in pixels, including any border.
SIZE WindowSize(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// A 24-bit BMP of one colour; the picture loader reads it whatever its name.
std::string SolidBmp(int width, int height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16.
  int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
  // The same byte for all three colour channels makes a grey. The padding gets it too, where it
  // has no meaning.
  bytes.append(static_cast<std::size_t>(stride * height), '\x60');
  return bytes;
}

}  // namespace

TEST(AdvertisementPanel, IsABorderlessChildShowingTheAdvertisementPage) {
  // The owner window is never shown; it only gives the panel a parent.
  HWND host = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  CWebAdDlg hosted(host, IDD_WEB_AD, IDC_WEB_AD_BROWSER);
  ASSERT_TRUE(hosted.Create());
  HWND window = hosted.Handle();
  LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & (WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
  EXPECT_EQ(GetParent(window), host);
  HWND browser = hosted.Item(IDC_WEB_AD_BROWSER);
  ASSERT_NE(browser, nullptr);
  RECT client, area;
  GetClientRect(window, &client);
  GetWindowRect(browser, &area);
  // The client area starts at 0, so its right and bottom are its width and height. Only sizes are
  // compared here, not the position.
  EXPECT_EQ(area.right - area.left, client.right) << "the browser fills the panel";
  EXPECT_EQ(area.bottom - area.top, client.bottom);
  // The page loads asynchronously, after "about:blank".
  for (int wait = 0; wait < 50 && BrowserAddress(browser) != AD_PAGE; ++wait) PumpFor(window, 100);
  // The loop above stops as soon as the address fits, and after 50 rounds of pumping at the
  // latest, so a page that never comes fails here instead of hanging the test.
  EXPECT_EQ(BrowserAddress(browser), AD_PAGE);
  // The C++ object outlives its window here, so it must have noticed the destruction and dropped
  // its handle.
  DestroyWindow(host);
  EXPECT_EQ(hosted.Handle(), nullptr) << "the panel goes with its owner";
}

// Each test holds the window in a local variable, so it is closed before the program folder it was
// opened on goes away.
class WebMainWindowTest : public testing::Test {
 protected:
  std::unique_ptr<CMainDlg> Open(int userId) {
    return OpenMainWindow(m_program, userId);
  }
  ProgramFolder m_program;
  MessageRecorder m_messages{IDYES};
};

TEST_F(WebMainWindowTest, AnAcceptedOnlineCheckPutsTheAdvertisementPanelInPlaceOfThePicture) {
  int user = m_program.AddUser(L"demo");
  m_program.AddCar(user, L"大众", L"Polo", 1000);
  auto window = Open(user);
  HWND dlg = window->Handle();
  // Replaces the online query with a fixed answer. It has to be in place before messages are
  // pumped, as the check runs during the pumping below.
  window->SetOnlineAccountCheck([](const std::wstring&, const std::wstring&) { return L"1"; });
  HWND container = GetDlgItem(dlg, IDC_MAIN_AD_PANEL);
  EXPECT_EQ(GetWindow(container, GW_CHILD), nullptr) << "no panel before the check";
  // A fixed wait that has to cover both the check and the loading of the page, because the address
  // is compared at the end without waiting again.
  PumpFor(dlg, 5400);
  EXPECT_TRUE(IsWindowVisible(container));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_AD_PICTURE)));
  HWND panel = GetWindow(container, GW_CHILD);
  ASSERT_NE(panel, nullptr) << "the web panel sits in container 1057";
  EXPECT_TRUE(IsWindowVisible(panel));
  RECT place;
  GetWindowRect(panel, &place);
  // Converts the two corners of the rectangle from screen coordinates, meant by the null window,
  // to those of the container, where the panel is expected at 0, 0.
  MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(WindowSize(panel).cx, 300);
  EXPECT_EQ(WindowSize(panel).cy, 150);
  HWND browser = GetDlgItem(panel, IDC_WEB_AD_BROWSER);
  EXPECT_EQ(WindowSize(browser).cx, 300) << "the browser fills the panel";
  EXPECT_EQ(WindowSize(browser).cy, 150);
  EXPECT_EQ(BrowserAddress(browser), AD_PAGE);
}

TEST_F(WebMainWindowTest, MenuCommandOpensTheAboutBox) {
  int user = m_program.AddUser(L"demo");
  auto window = Open(user);
  ModalDriver driver;
  // Must be registered before the command is sent: SendMessage does not return until the box is
  // closed, so the box has to be answered from within that call.
  driver.Expect(L"关于 Motavo", [](HWND about) { PressButton(about, IDOK); });
  SendMessageW(window->Handle(), WM_COMMAND, ID_HELP_ABOUT, 0);
  ASSERT_EQ(driver.Seen().size(), 1u);
  EXPECT_FALSE(driver.Pending());
}

TEST(AboutBox, ShowsTheBuildVersionAndClosesWithOkOrEsc) {
  // Esc reaches a dialog as the command IDCANCEL, so sending the two commands covers both ways to
  // close. The result must tell which one it was.
  for (int key : {IDOK, IDCANCEL}) {
    CAboutDlg about;
    // A folder that does not exist shows that the box opens and names its version without any
    // picture file.
    about.UseProgramFolder(L"C:\\no-such-folder\\");
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(WindowText(about.Handle()), L"关于 Motavo");
    bool versionShown = false;
    // Goes through all the children and accepts the version text in any of them, but it must match
    // as a whole.
    for (HWND child = GetWindow(about.Handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT))
      versionShown |= WindowText(child) == std::wstring(L"版本 ") + BUILD_VERSION;
    EXPECT_TRUE(versionShown) << "the version text shows the build's version";
    SendMessageW(about.Handle(), WM_COMMAND, key, 0);
    EXPECT_TRUE(about.IsEnded());
    EXPECT_EQ(about.Result(), key);
  }
}

TEST(AboutBox, PictureIsScaledIntoItsBoxAboveTheTexts) {
  struct Case {
    const char* name;
    int width, height;  // 0: no picture file
    // The size expected on screen. A picture higher than 80 is scaled by 80 / height, with
    // fractions cut off: 400 x 300 gives 400 * 80 / 300 = 106.67, so 106 x 80. A smaller one such
    // as 120 x 40 is not enlarged.
    SIZE shown;
  };
  const Case cases[] = {
      {"wide banner scaled down", 640, 160, {320, 80}},
      {"tall picture scaled down", 100, 200, {40, 80}},
      {"small picture keeps its size", 120, 40, {120, 40}},
      // The box is not square: a picture higher than 80 pixels is scaled
      // down even when it is narrower than its height, never shown at its
      // own height (or larger) over the texts.
      {"200 x 100 is too high for the box", 200, 100, {160, 80}},
      {"400 x 300 is too high for the box", 400, 300, {106, 80}},
      {"no picture file", 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that no picture from the case before is found.
    TempFolder folder(L"motavo-about");
    CreateDirectoryW((folder.Path() + L"Source").c_str(), nullptr);
    if (c.width > 0)
      WriteFileBytes(folder.Path() + L"Source\\login.jpg", SolidBmp(c.width, c.height));
    CAboutDlg about;
    about.UseProgramFolder(folder.Path());
    ASSERT_TRUE(about.Create());
    HWND picture = about.Item(IDC_ABOUT_PICTURE);
    if (c.width == 0) {
      EXPECT_FALSE(IsWindowVisible(picture)) << "no picture: the area stays empty";
      continue;
    }
    // A child counts as visible only when its parents are too, so the box itself has to be shown
    // before the picture is asked.
    ShowWindow(about.Handle(), SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(picture));
    EXPECT_EQ(WindowSize(picture).cx, c.shown.cx);
    EXPECT_EQ(WindowSize(picture).cy, c.shown.cy);
    RECT shown;
    GetWindowRect(picture, &shown);
    for (HWND child = GetWindow(about.Handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
      RECT other, overlap;
      GetWindowRect(child, &other);
      // All the rectangles are in screen coordinates and can be compared directly. Edges that
      // merely touch give no intersection, so a text may begin right where the picture ends.
      if (child != picture && IntersectRect(&overlap, &shown, &other))
        ADD_FAILURE() << "the picture covers " << ToUtf8(WindowText(child));
    }
  }
}
