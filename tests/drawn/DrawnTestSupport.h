#pragma once
// What the drawn controls' tests share: a surface to draw on and read back,
// and a plain parent window that hands its children's drawing and
// notification messages to the test.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>

// A 24-bit picture selected into a memory surface, filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  // How many pixels of the rectangle have the colour.
  int Count(const RECT& area, COLORREF colour) const;

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

// A visible top-level window on the test's thread; every message it gets
// goes to the handler first (return true when handled, result set).
class ParentWindow {
 public:
  using Handler = std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)>;
  ParentWindow();
  ~ParentWindow();
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  HWND Handle() const { return m_hwnd; }
  void SetHandler(Handler handler) { m_handler = std::move(handler); }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND m_hwnd = nullptr;
  Handler m_handler;
};

// A list's header as the user sees it, painted into a canvas.
std::unique_ptr<Canvas> PaintHeader(HWND list);
// The sort triangle a list's header shows on a column: +1 pointing up,
// -1 pointing down, 0 none.
int ShownSortArrow(HWND list, int column);

// Colour distance, for stretched pictures: the largest channel difference.
int ColourDistance(COLORREF a, COLORREF b);
