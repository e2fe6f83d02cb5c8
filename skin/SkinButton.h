#pragma once
// One skinned push button: its record, its window procedure while a skin is
// loaded, and its painter.
#include <windows.h>

#include "win/Gdi.h"

class CSkinButton {
 public:
  CSkinButton(HWND hwnd, WNDPROC previous, bool pushLike)
      : m_hwnd(hwnd), m_previous(previous), m_pushLike(pushLike) {}
  virtual ~CSkinButton() = default;
  CSkinButton(const CSkinButton&) = delete;
  CSkinButton& operator=(const CSkinButton&) = delete;

  HWND Window() const { return m_hwnd; }
  WNDPROC PreviousProcedure() const { return m_previous; }
  bool IsPushLike() const { return m_pushLike; }
  bool IsHot() const { return m_hot; }
  HCURSOR Cursor() const { return m_cursor; }
  void SetCursor(HCURSOR cursor) { m_cursor = cursor; }
  void SetIcon(HICON icon, int width, int height, int margin, bool above, HICON normalIcon);

  // Handling while a skin is loaded; the previous procedure runs first and the
  // button is painted over what it drew.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam, HCURSOR defaultCursor);

  void PaintButton();
  void TrackButtonHover(UINT keyFlags, POINT point);

 private:
  LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(m_previous, m_hwnd, message, wParam, lParam);
  }
  void PaintShade(HDC dc, const RECT& r, COLORREF back) const;
  void PaintClassicEdges(HDC dc, const RECT& r, bool sunken) const;
  void PaintXpLook(HDC dc, const RECT& r, int state, bool hot, bool focused, bool mouseDown) const;
  RECT PaintIcon(HDC dc, const RECT& r, int state);
  void PaintText(HDC dc, RECT area, int state, bool mouseDown) const;

  HWND m_hwnd;
  WNDPROC m_previous;
  bool m_alwaysFramed = true;
  bool m_pushLike;
  HFONT m_font = nullptr;
  bool m_showText = true;
  bool m_framedWhenHot = true;
  bool m_hot = false;
  int m_iconWidth = 16;
  int m_iconHeight = 16;
  bool m_iconAbove = false;
  int m_iconMargin = 3;
  HICON m_icon = nullptr;
  HICON m_normalIcon = nullptr;
  HCURSOR m_cursor = nullptr;
  GdiFont m_fontObject;
};
