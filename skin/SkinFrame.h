#pragma once
// One skinned dialog: its record, its window procedure while a skin is loaded,
// and the painter of its non-client area. Rectangles are in window coordinates.
#include <windows.h>

// Only dialogs (class "#32770") are recognised: the suite has no framework
// frame windows, so the other kinds never occur.
enum FrameKind { kFrameDialog = 0 };

// Sent to a skinned frame to press its menu bar: hit-test code, screen point.
constexpr UINT kPressMenuBarMessage = WM_USER + 100;

class CSkinFrame {
 public:
  CSkinFrame(HWND hwnd, WNDPROC previous, FrameKind kind, LONG style);
  virtual ~CSkinFrame() = default;
  CSkinFrame(const CSkinFrame&) = delete;
  CSkinFrame& operator=(const CSkinFrame&) = delete;

  HWND Window() const { return m_hwnd; }
  WNDPROC PreviousProcedure() const { return m_previous; }
  FrameKind Kind() const { return m_kind; }
  bool HasCaption() const { return m_hasCaption; }
  HCURSOR Cursor() const { return m_cursor; }
  void SetCursor(HCURSOR cursor) { m_cursor = cursor; }
  const RECT& TitleBarRect() const { return m_titleBar; }
  const RECT& MinimiseRect() const { return m_minButton; }
  const RECT& MaximiseRect() const { return m_maxButton; }
  const RECT& CloseRect() const { return m_closeButton; }
  const RECT& MenuBarRect() const { return m_menuBar; }
  POINT Origin() const { return m_origin; }

  // Handling while a skin is loaded (WM_SETCURSOR and WM_NCDESTROY are the
  // library's, outside this record).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  void PaintFrame();
  LRESULT HitTestFrame(UINT message, WPARAM wParam, POINT screen);
  void ReleaseTitleButton(int hitTest, POINT screen);
  void PressMenuBar(int hitTest, POINT screen);
  void PaintMenuBar(HDC surface);
  RECT MenuItemRect(int index) const;
  int MenuItemAt(POINT window) const;
  void OpenMenuPopup();
  void HideCaptionStyles(bool restore, UINT message);

 private:
  LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(m_previous, m_hwnd, message, wParam, lParam);
  }
  LRESULT OnNonClientMouse(UINT message, WPARAM wParam, LPARAM lParam);
  POINT ScreenToWindow(POINT screen) const;
  POINT CursorInWindow() const;
  void PaintBorders(HDC dc, int width, int height, int titleBottom) const;
  void PaintTitleBar(HDC dc, int width);
  void ShowHiddenMessage() const;

  HWND m_hwnd;
  WNDPROC m_previous;
  FrameKind m_kind;
  RECT m_titleBar = {};
  RECT m_maxButton = {};
  RECT m_minButton = {};
  RECT m_closeButton = {};
  RECT m_icon = {};
  RECT m_menuBar = {};
  int m_hotMenuItem = -1;
  bool m_hasMin;
  bool m_hasMax;
  bool m_hasSysMenu;
  bool m_hasCaption;
  bool m_active = true;
  bool m_dirty = false;
  HCURSOR m_cursor = nullptr;
  POINT m_origin = {0, 0};
};
