/*
 * Gives the drawing tests a memory canvas to paint on and read pixels from, a visible parent
 * window whose messages a test can intercept, and helpers that judge what was painted. PaintHeader
 * renders a list's header into a canvas, and ShownSortArrow counts orange pixels there to tell
 * which way the triangle points.
 */
#include "DrawnTestSupport.h"

#include <algorithm>
#include <cstdlib>

Canvas::Canvas(int width, int height, COLORREF fill) {
  HDC screen = GetDC(nullptr);
  m_dc = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down. With 24 bits a pixel, colours read back exactly
  // as drawn, whatever the screen's depth.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  m_bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  m_old = SelectObject(m_dc, m_bitmap);
  RECT all = {0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(m_dc, &all, brush);
  DeleteObject(brush);
}

// The bitmap must be taken out of the device context before it is deleted, so the old one is
// selected back first.
Canvas::~Canvas() {
  SelectObject(m_dc, m_old);
  DeleteObject(m_bitmap);
  DeleteDC(m_dc);
}

// The right and bottom edges are not counted. Points outside the bitmap read as CLR_INVALID and
// match no real colour.
int Canvas::Count(const RECT& area, COLORREF colour) const {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (GetPixel(m_dc, x, y) == colour) ++count;
  return count;
}

ParentWindow::ParentWindow() {
  static const wchar_t* const kClass = L"MotavoDrawnTestParent";
  static bool registered = false;
  // A window class may be registered only once per process, while tests create many of these
  // windows.
  if (!registered) {
    WNDCLASSW type = {};
    type.lpfnWndProc = Procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kClass;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&type);
    registered = true;
  }
  m_hwnd = CreateWindowExW(0, kClass, L"drawn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640,
                           400, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

ParentWindow::~ParentWindow() {
  if (m_hwnd) DestroyWindow(m_hwnd);
}

LRESULT CALLBACK ParentWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object's pointer arrives with WM_NCCREATE. Messages sent before that find no object and
  // get the default handling.
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* self = reinterpret_cast<ParentWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  // A handler that returns true has dealt with the message, and its result is passed on.
  if (self && self->m_handler && self->m_handler(message, wParam, lParam, result)) return result;
  // Clears the handle when the window goes first, so the destructor does not destroy it again.
  if (message == WM_NCDESTROY && self) self->m_hwnd = nullptr;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The largest difference in any one channel: RGB(255, 153, 0) and RGB(250, 160, 0) are 7 apart.
int ColourDistance(COLORREF a, COLORREF b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

std::unique_ptr<Canvas> PaintHeader(HWND list) {
  HWND header = ListView_GetHeader(list);
  RECT client;
  GetClientRect(header, &client);
  auto canvas = std::make_unique<Canvas>(client.right + 4, client.bottom + 4, RGB(1, 2, 3));
  SendMessageW(header, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->Dc()), PRF_CLIENT);
  return canvas;
}

int ShownSortArrow(HWND list, int column) {
  RECT caption = {};
  Header_GetItemRect(ListView_GetHeader(list), column, &caption);
  int height = caption.bottom - caption.top;
  auto canvas = PaintHeader(list);
  const COLORREF orange = RGB(255, 153, 0);
  // Looks only at the square at the caption's right end, split into halves. For a caption 20 high
  // ending at x = 100, that is x from 80 to 99, with rows 0 to 9 above and 10 to 19 below.
  RECT upper = {caption.right - height, caption.top, caption.right, caption.top + height / 2};
  RECT lower = {caption.right - height, caption.top + height / 2, caption.right, caption.bottom};
  int above = canvas->Count(upper, orange), below = canvas->Count(lower, orange);
  if (above + below == 0) return 0;
  return below > above ? 1 : -1;  // an up triangle has its wide base below
}
