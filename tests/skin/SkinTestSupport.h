#pragma once
// Builders of skin packages for the skin library's tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "skin/SkinPackage.h"

// The key the build compiled into the library, with its zero byte.
std::string TestPackageKey();

// A 24-bit Windows bitmap of cells, one solid colour per cell, laid out in a
// row (rows == 1) or a column (columns == 1).
std::string SolidStripBitmap(int cellWidth, int cellHeight, int columns, int rows,
                             const std::vector<COLORREF>& cellColours);

using SettingValue = std::pair<std::string, std::vector<std::uint8_t>>;
SettingValue ColourSetting(const std::string& key, COLORREF colour);
SettingValue IntSetting(const std::string& key, std::int32_t value);
SettingValue FlagSetting(const std::string& key, bool on);
// A setting.dat entry with section "setting".
SkinEntry SettingFile(const std::vector<SettingValue>& values);

// Enciphers the package of these entries and writes it.
void WritePackage(const std::wstring& path, const std::vector<SkinEntry>& entries);

// Colours of the test skin's strips: each title strip and cell has its own.
COLORREF TitleCellColour(int strip, int cell);  // strip: 0 min, 1 max, 2 restore, 3 close
COLORREF ButtonCellColour(int cell);
constexpr COLORREF kActiveTitle = RGB(11, 22, 33);
constexpr COLORREF kInactiveTitle = RGB(44, 55, 66);
constexpr int kTitleButtonSize = 18;

// The title strips and title_top.bmp of the test skin (no setting.dat).
std::vector<SkinEntry> TitleBitmaps(bool withTitleTop = true);
SkinEntry ButtonBitmap();

// Holds the key state for this thread, restoring it at the end.
class ScopedKeys {
 public:
  explicit ScopedKeys(std::vector<int> keysDown);
  ~ScopedKeys();

 private:
  BYTE m_saved[256];
};

#include "TestSupport.h"
#include "skin/Facadix.h"

// Hooks installed for the test's thread, removed (and the skin freed) after;
// the working directory is a fresh folder.
class SkinTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(InitFacadix(GetCurrentThreadId()), nullptr); }
  void TearDown() override { ExitFacadix(); }
  std::wstring Path(const wchar_t* name) const { return m_folder.Path() + name; }
  // Writes a package into the working directory and loads it.
  bool LoadPackage(const std::vector<SkinEntry>& entries, const char* name = "test.skin");

  TempFolder m_folder;
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
};

// A window destroyed at the end of the test.
class TestWindow {
 public:
  explicit TestWindow(HWND hwnd = nullptr) : m_hwnd(hwnd) {}
  ~TestWindow() {
    if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND Get() const { return m_hwnd; }
  operator HWND() const { return m_hwnd; }

 private:
  HWND m_hwnd;
};

constexpr LONG kFullCaption = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// A visible dialog-class window (class "#32770") at a fixed place of the desktop.
HWND MakeDialog(LONG style = kFullCaption, const wchar_t* caption = L"测试窗口");
HWND MakeButton(HWND parent, LONG style, const wchar_t* text = L"", int x = 10, int y = 10,
                int width = 60, int height = 21);

// Puts the pointer at a screen point and waits until the thread sees it there:
// under Wine the X server's answer to the move arrives later, as input.
void PlaceCursor(POINT screen);
