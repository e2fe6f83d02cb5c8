#pragma once
// Small owners of GDI objects for the painting code: each frees what it made.
#include <windows.h>

#include "win/Handle.h"

// Owns any GDI object (bitmap, brush, pen, font).
template <typename Handle>
struct GdiObjectTraits {
  using Type = Handle;
  static Type None() { return nullptr; }
  static bool Valid(Type handle) { return handle != nullptr; }
  static void Close(Type handle) { DeleteObject(handle); }
};
template <typename Handle>
using GdiObject = UniqueHandle<GdiObjectTraits<Handle>>;

using GdiBitmap = GdiObject<HBITMAP>;
using GdiBrush = GdiObject<HBRUSH>;
using GdiPen = GdiObject<HPEN>;
using GdiFont = GdiObject<HFONT>;

// Selects an object into a DC for the life of the guard.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
  ~SelectGuard() { SelectObject(m_dc, m_previous); }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

// A window DC (GetDC or GetWindowDC), released at the end.
class WindowDc {
 public:
  WindowDc(HWND hwnd, bool wholeWindow)
      : m_hwnd(hwnd), m_dc(wholeWindow ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
  ~WindowDc() {
    if (m_dc) ReleaseDC(m_hwnd, m_dc);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc;
};

// An off-screen surface of a given size, compatible with a target DC; drawn
// whole and copied in one operation so repeated repaints do not flicker.
class OffscreenCanvas {
 public:
  OffscreenCanvas(HDC target, int width, int height)
      : m_dc(CreateCompatibleDC(target)),
        m_bitmap(CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1)),
        m_previous(SelectObject(m_dc, m_bitmap.Get())),
        m_width(width),
        m_height(height) {}
  ~OffscreenCanvas() {
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
  }
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  HDC Dc() const { return m_dc; }
  void CopyTo(HDC target, int x, int y) const {
    BitBlt(target, x, y, m_width, m_height, m_dc, 0, 0, SRCCOPY);
  }

 private:
  HDC m_dc;
  GdiBitmap m_bitmap;
  HGDIOBJ m_previous;
  int m_width;
  int m_height;
};

inline void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  GdiBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.Get());
}
