#pragma once
// The process-wide skin: colours, sizes and bitmap strips read from a skin
// package. Painters read it; LoadSkin replaces it.
#include <windows.h>

#include <array>
#include <string>

#include "win/Gdi.h"

// Read by the frame painter; after every load all ten have a value.
struct FrameSkin {
  COLORREF dialogBack = 0;
  COLORREF titleBack = 0;
  COLORREF borderColour = 0;
  COLORREF borderLine = 0;
  COLORREF titleText = 0;
  int buttonWidth = 0;
  int buttonHeight = 0;
  int buttonSpace = 0;
  int borderWidth = 0;
  int useBorderLine = 0;
};

// Button states index the strips and the colour tables.
enum ButtonState { kStateNormal = 0, kStateHot = 1, kStatePressed = 2, kStateDisabled = 3 };

// Read by the button painter; a value missing from a package keeps the last one.
struct ButtonSkin {
  bool useBitmap = false;
  bool useShade = true;
  bool xpStyle = true;
  std::array<COLORREF, 4> back = {RGB(210, 221, 243), RGB(12, 200, 111), RGB(102, 139, 202),
                                   RGB(141, 139, 96)};
  std::array<COLORREF, 4> text = {RGB(30, 40, 20), RGB(244, 253, 253), RGB(255, 255, 255),
                                   RGB(255, 255, 255)};
};

enum TitleButton { kTitleMin = 0, kTitleMax = 1, kTitleRestore = 2, kTitleClose = 3 };

using BitmapStrip4 = std::array<GdiBitmap, 4>;

class SkinSettings {
 public:
  bool IsLoaded() const { return m_loaded; }
  void SetLoaded(bool loaded) { m_loaded = loaded; }

  // LoadSkin after the hook check: unpack, read, remove the folder, refresh.
  bool Load(const std::string& gbkPath);

  bool ExtractSkinPackage(const std::wstring& package, std::wstring folder) const;
  // False when the key or destination is missing, width is 0, or the value is
  // missing or invalid; the destination is then untouched.
  bool ReadSkinSetting(const wchar_t* key, void* destination, size_t width) const;
  bool LoadBitmapStrip(const std::wstring& file, int columns, int rows, GdiBitmap* destination);
  bool LoadFrameSkin(const std::wstring& folder);
  bool LoadButtonSkin(const std::wstring& folder);

  void FreeFrameBitmaps();
  void FreeButtonBitmaps();

  const FrameSkin& Frame() const { return m_frame; }
  const ButtonSkin& Button() const { return m_button; }
  // A missing button cell turns bitmap buttons off until the next load.
  void TurnButtonBitmapsOff() { m_button.useBitmap = false; }
  HBITMAP TitleButtonCell(TitleButton which, int cell) const {
    return m_titleButtons[which][cell].Get();
  }
  HBITMAP TitleBarCell(int cell) const { return m_titleBar[cell].Get(); }
  HBITMAP ButtonCell(int cell) const { return m_buttonCells[cell].Get(); }
  SIZE LastCellSize() const { return m_lastCell; }
  const std::wstring& SettingsPath() const { return m_settingsPath; }

  // The one brush of dialog_back that static and scroll-bar controls get.
  HBRUSH DialogBrush();

  HWND RememberedWindow() const { return m_remembered; }
  void RememberWindow(HWND hwnd) { m_remembered = hwnd; }

 private:
  void Refresh();

  bool m_loaded = false;
  std::wstring m_settingsPath;
  HWND m_remembered = nullptr;
  FrameSkin m_frame;
  ButtonSkin m_button;
  std::array<BitmapStrip4, 4> m_titleButtons;
  std::array<GdiBitmap, 2> m_titleBar;
  BitmapStrip4 m_buttonCells;
  SIZE m_lastCell = {55, 22};
  GdiBrush m_dialogBrush;
  COLORREF m_dialogBrushColour = 0;
};

// The skin of this process; lives from library load to unload.
SkinSettings& TheSkinSettings();

// Creates the folder and the folders above it; true when it exists afterwards.
bool EnsureFolder(std::wstring path);
// Deletes the folder with its content, asking nothing and showing nothing.
void RemoveFolder(std::wstring path);
