#pragma once
// The record tab bar of the main window: an owner-drawn tab control
// (TCS_OWNERDRAWFIXED) whose tabs are drawn with a soft vertical gradient,
// a line and a focus rectangle on the focused tab, and centred text. The tab
// under the mouse is lit: the gradient's hover rows and an orange line along
// its top edge, the orange of the program's other accents.
//
// The parent attaches it to the tab control of its template and forwards
// WM_DRAWITEM for that control to DrawItem.
#include <windows.h>
#include <commctrl.h>

// The gradient's colour number i (0..63) of a tab.
COLORREF TabGradientColour(int i, bool hover, bool selected);

class CHoverTabCtrl {
 public:
  static constexpr int kLastTab = 8;        // its background reaches further right
  static constexpr int kLastTabExtension = 52;
  static constexpr COLORREF kHotLine = RGB(255, 153, 0);

  CHoverTabCtrl();
  virtual ~CHoverTabCtrl();
  CHoverTabCtrl(const CHoverTabCtrl&) = delete;
  CHoverTabCtrl& operator=(const CHoverTabCtrl&) = delete;

  bool Attach(HWND tabs);
  void Detach();
  HWND Window() const { return m_tabs; }
  int HotTab() const { return m_hotTab; }  // -1 when the mouse is elsewhere

  virtual void DrawItem(const DRAWITEMSTRUCT& item);

 protected:
  virtual void FillBackground(HDC dc);
  virtual void FillGradient(HDC dc, const RECT& rect);
  virtual void DrawFocusMark(HDC dc, const RECT& rect);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);
  void OnMouseMove(LPARAM position);
  void OnMouseLeave();
  void SetHotTab(int tab);
  void InvalidateTab(int tab);

  HWND m_tabs = nullptr;
  HBRUSH m_background;  // a system colour brush: never deleted
  bool m_hover = false;  // the tab being drawn is the one under the mouse
  bool m_tracking = false;
  bool m_focusLook = false;
  bool m_selectedLook = false;
  int m_hotTab = -1;
};
