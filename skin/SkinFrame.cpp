/*
 * Paints a dialog's title bar, borders and menu bar over what the system draws, and turns mouse
 * input on them into window commands. WindowProc receives each message; where the system would
 * draw, the previous procedure runs first and PaintFrame then covers its work. Painting also
 * measures: it stores the window origin and the rectangles of the buttons, icon, title and menu
 * bar, and the hit tests and release handling read those. Until a first paint has filled them they
 * are empty and match no point. Stored rectangles are in window coordinates, so points from
 * messages go through ScreenToWindow first.
 */
#include "skin/SkinFrame.h"

#include <windowsx.h>

#include <string>

#include "skin/SkinPackage.h"
#include "skin/SkinSettings.h"
#include "win/MessageBox.h"
#include "win/Text.h"

namespace {
// Both strings are also key material for ShowHiddenMessage, by character position. Changing either
// one, even only its spacing, can make the hidden text decipher to garbage.
const wchar_t kHiddenCaption[] = L"Powered by Facadix";
const wchar_t kMenuFontName[] = L"Fixedsys";
// The hidden message, 56 bytes of GBK, enciphered; the key is assembled from
// the caption and the menu font name so that it is nowhere in one piece.
const unsigned char kHiddenText[56] = {
    0x47, 0xF6, 0x64, 0x0E, 0x02, 0x80, 0x04, 0x3F, 0x96, 0xD2, 0xCA, 0x8D, 0xD5, 0x64,
    0xDC, 0x99, 0x79, 0xA8, 0x71, 0x52, 0x9E, 0x85, 0xA1, 0x00, 0xE4, 0x05, 0x85, 0x90,
    0x43, 0xB6, 0x1E, 0xF2, 0xF1, 0x7B, 0xCE, 0x7B, 0x58, 0x6C, 0x06, 0xBA, 0x0E, 0xA5,
    0x9D, 0x2A, 0x24, 0xA3, 0x30, 0x59, 0x91, 0x0C, 0xC1, 0xB4, 0x46, 0xA5, 0x81, 0x7E};

constexpr COLORREF kMenuHighlight = RGB(0, 50, 255);
// Buffers hold one character more for the terminator. Painting and measuring share this limit, so
// both cut a long menu text at the same place.
constexpr int kMenuTextChars = 99;

// The high bit of the returned SHORT marks a key that is down, which makes the value negative.
bool IsDown(int key) { return GetKeyState(key) < 0; }

RECT MakeRect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// LineTo leaves out the end point: a line from 0 to width covers pixels 0 to width - 1.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Copies a title-button cell at its button's corner, cut to the button's size.
void DrawCell(HDC dc, HBITMAP cell, const RECT& button) {
  // Without a bitmap nothing is drawn and the title background stays visible.
  if (!cell) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, cell);
  BitBlt(dc, button.left, button.top, button.right - button.left, button.bottom - button.top,
         source, 0, 0, SRCCOPY);
  // The cell belongs to the skin settings and outlives this call, so it is taken out of the DC
  // before the DC goes.
  SelectObject(source, old);
  DeleteDC(source);
}

// Scales the whole bitmap to the area, whatever its own size. The cell must not be null; the
// caller tests that.
void StretchCell(HDC dc, HBITMAP cell, const RECT& area) {
  BITMAP info = {};
  GetObjectW(cell, sizeof(info), &info);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, cell);
  // Drops surplus rows and columns when shrinking instead of combining their colours, which would
  // distort the skin's palette.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, 0, 0,
             info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// A window that was never given a font answers null, hence the stock font. The result is borrowed
// in both cases and must not be deleted.
HFONT WindowFont(HWND hwnd) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
}  // namespace

// The style bits are read once, here. HideCaptionStyles later removes some of them for a moment
// and needs these flags to know which to put back. WS_CAPTION consists of two bits, so the whole
// mask is compared: a window with only WS_BORDER has no caption.
CSkinFrame::CSkinFrame(HWND hwnd, WNDPROC previous, FrameKind kind, LONG style)
    : m_hwnd(hwnd),
      m_previous(previous),
      m_kind(kind),
      m_hasMin((style & WS_MINIMIZEBOX) != 0),
      m_hasMax((style & WS_MAXIMIZEBOX) != 0),
      m_hasSysMenu((style & WS_SYSMENU) != 0),
      m_hasCaption((style & WS_CAPTION) == WS_CAPTION) {}

// A case that breaks out of the switch hands the message to the previous procedure at the end; a
// case that returns has either called it already or keeps the message from it.
LRESULT CSkinFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  SkinSettings& skin = TheSkinSettings();
  switch (message) {
    case WM_ACTIVATE:
    case WM_NCACTIVATE: {
      if (!m_hasCaption) break;
      // The previous procedure may redraw the standard caption here, so the skin is painted after
      // it.
      const LRESULT result = CallPrevious(message, wParam, lParam);
      m_active = wParam != 0;
      PaintFrame();
      if (m_active) skin.RememberWindow(m_hwnd);
      return result;
    }
    case WM_SETTEXT: {
      // The system draws the new caption at once, over the skin.
      const LRESULT result = CallPrevious(message, wParam, lParam);
      if (m_hasCaption) PaintFrame();
      return result;
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(m_hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, skin.DialogBrush());
      // A non-zero result tells the system that the background is already erased.
      return 1;
    }
    case WM_MOUSEACTIVATE:
      if (LOWORD(lParam) == HTMAXBUTTON) m_dirty = true;
      break;
    case WM_NCCALCSIZE: {
      if (!m_hasCaption) break;
      const LRESULT result = CallPrevious(message, wParam, lParam);
      // After the previous procedure has run, this rectangle is the client area. With a non-zero
      // wParam it is the first one of the parameter structure, otherwise lParam points to it
      // directly.
      RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                              : reinterpret_cast<RECT*>(lParam);
      // Makes room for the skin's title height: with buttons 25 high and a system size of 22, the
      // client area starts 3 pixels lower. Smaller skin buttons move it up.
      proposed->top += skin.Frame().buttonHeight - GetSystemMetrics(SM_CYSIZE);
      return result;
    }
    case WM_NCHITTEST:
      // The signed macros matter: on a monitor left of or above the primary one, screen
      // coordinates are negative.
      return HitTestFrame(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: {
      if (!m_hasCaption) break;
      const LRESULT result = CallPrevious(message, wParam, lParam);
      PaintFrame();
      return result;
    }
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
      if (!m_hasCaption) break;
      return OnNonClientMouse(message, wParam, lParam);
    case WM_NCLBUTTONUP:
      if (!m_hasCaption) break;
      // The command is posted from here and the message goes no further, so the system does not
      // act on the same release. The repaint then shows the button no longer pressed.
      ReleaseTitleButton(static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      PaintFrame();
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // A double click on the menu bar ends here, so the system does not open its own menu over
      // the painted one.
      if (wParam == HTMENU) return 1;
      m_dirty = true;
      break;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
      ShowHiddenMessage();
      break;
    case WM_INITMENU:
      PaintFrame();
      break;
    case WM_MENUSELECT:
      // A null menu handle means that the menu has closed. The posted message carries hit-test
      // code 0, which is no part of the frame: PressMenuBar ignores it, but OnNonClientMouse
      // repaints the frame. Posting delays that until the current message is finished.
      if (lParam == 0) {
        m_hotMenuItem = -1;
        PostMessageW(m_hwnd, WM_NCLBUTTONDOWN, 0, 0);
      }
      break;
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // Runs for its effect on the DC, such as the text colour; its brush is dropped in favour of
      // the skin's. The returned brush stays owned by the skin settings.
      CallPrevious(message, wParam, lParam);
      auto dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, skin.Frame().dialogBack);
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(skin.DialogBrush());
    }
    case kPressMenuBarMessage:
      PressMenuBar(static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 1;
    default:
      break;
  }
  return CallPrevious(message, wParam, lParam);
}

// Repaints on every move and press, which is how the buttons follow the pointer, then decides
// whether the system may see the message at all.
LRESULT CSkinFrame::OnNonClientMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  const int hitTest = static_cast<int>(wParam);
  PaintFrame();
  if (message == WM_NCLBUTTONDOWN) {
    PressMenuBar(hitTest, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (hitTest == HTMENU) return 1;
    // The skin's own buttons act on release; the system must not track them
    // with its own drawing (and swallow the release).
    if (hitTest == HTMINBUTTON || hitTest == HTMAXBUTTON || hitTest == HTCLOSE) return 0;
  } else if (hitTest == HTMENU) {
    // Moves over the menu bar stop here, so the system does not highlight its own items over the
    // painted ones.
    return 1;
  }
  if (IsIconic(m_hwnd) && hitTest == HTCAPTION) return CallPrevious(message, wParam, lParam);
  // Without these styles the system has no caption buttons to draw while it handles the message. A
  // press on the caption can stay inside the call for a whole window drag, and the styles come
  // back only when it returns.
  HideCaptionStyles(false, message);
  const LRESULT result = CallPrevious(message, wParam, lParam);
  HideCaptionStyles(true, message);
  return result;
}

// m_origin is the window's corner in client coordinates, normally negative, as the last PaintFrame
// measured it. With an origin of (-4, -30), a point at client (10, -20) becomes (14, 10).
POINT CSkinFrame::ScreenToWindow(POINT screen) const {
  ScreenToClient(m_hwnd, &screen);
  return POINT{screen.x - m_origin.x, screen.y - m_origin.y};
}

POINT CSkinFrame::CursorInWindow() const {
  // A start value far outside any window, so that a failed query matches no button or menu item.
  POINT cursor = {-100000, -100000};
  if (!GetCursorPos(&cursor)) return cursor;
  return ScreenToWindow(cursor);
}

// Measures first and paints second, because the painters and the pointer conversion depend on
// m_origin and m_titleBar. The measurements are stored even if no DC can be had.
void CSkinFrame::PaintFrame() {
  if (!IsWindow(m_hwnd)) return;
  RECT window;
  GetWindowRect(m_hwnd, &window);
  POINT origin = {window.left, window.top};
  ScreenToClient(m_hwnd, &origin);
  m_origin = origin;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  const int fy = GetSystemMetrics(SM_CYFRAME);
  // Reset to full width on each paint, since PaintTitleBar moves the left edge past the icon.
  // Buttons 25 high and a frame of 4 give 25 + 4 + 1 = 30.
  m_titleBar = MakeRect(0, 0, width, TheSkinSettings().Frame().buttonHeight + fy + 1);

  WindowDc dc(m_hwnd, true);
  if (!dc.Get()) return;
  PaintBorders(dc.Get(), width, height, m_titleBar.bottom);
  PaintMenuBar(dc.Get());
  PaintTitleBar(dc.Get(), width);
}

// Fills the left, bottom and right sides from the title's lower edge down; the title bar covers
// the top. A width of zero or less draws no border at all.
void CSkinFrame::PaintBorders(HDC dc, int width, int height, int top) const {
  const FrameSkin& frame = TheSkinSettings().Frame();
  const int d = frame.borderWidth;
  if (d <= 0) return;
  FillSolid(dc, MakeRect(0, top, d, height), frame.borderColour);
  FillSolid(dc, MakeRect(0, height - d, width, height), frame.borderColour);
  FillSolid(dc, MakeRect(width - d, top, width, height), frame.borderColour);
  if (!frame.useBorderLine) return;
  GdiPen pen(CreatePen(PS_SOLID, 1, frame.borderLine));
  SelectGuard keepPen(dc, pen.Get());
  // Each side gets an outer and an inner line. With a width of 200 and a border of 4, the right
  // strip covers 196 to 199 and its lines stand at 196 and 199.
  Line(dc, d, top, d, height);
  Line(dc, 0, top, 0, height);
  Line(dc, 0, height - 1, width, height - 1);
  Line(dc, d, height - d, width - d, height - d);
  Line(dc, width - d, top, width - d, height - d);
  Line(dc, width - 1, top, width - 1, height);
}

// Composes the title off screen and copies it in one step, so the background never shows through
// between the parts. On the way it records the button and icon rectangles that HitTestFrame,
// ReleaseTitleButton and HideCaptionStyles rely on.
void CSkinFrame::PaintTitleBar(HDC target, int width) {
  const SkinSettings& skin = TheSkinSettings();
  const FrameSkin& frame = skin.Frame();
  const int fx = GetSystemMetrics(SM_CXFRAME);
  const int fy = GetSystemMetrics(SM_CYFRAME);
  const int titleHeight = m_titleBar.bottom;
  OffscreenCanvas canvas(target, width, titleHeight);
  HDC dc = canvas.Dc();

  // Cell 0 is the active title, cell 1 the inactive one. Without a strip the plain colour serves.
  if (HBITMAP strip = skin.TitleBarCell(m_active ? 0 : 1))
    StretchCell(dc, strip, m_titleBar);
  else
    FillSolid(dc, m_titleBar, frame.titleBack);

  const POINT pointer = CursorInWindow();
  const bool pressed = IsDown(VK_LBUTTON);
  const RECT row = MakeRect(fx, fy, width - fx - fx, titleHeight - fy);
  // Buttons are laid out from the right, each placed by its right edge. With width 300, fx 4,
  // buttons 25 wide and no space, close covers 267 to 292, maximise 242 to 267 and minimise 217 to
  // 242.
  auto buttonAt = [&](int right) {
    return MakeRect(right - frame.buttonWidth, row.top, right, row.top + frame.buttonHeight);
  };
  // Picks the cell for an enabled button: 0 at rest, 1 under the pointer, 2 under the pointer with
  // the left button held.
  auto cellFor = [&](const RECT& button) {
    if (!PtInRect(&button, pointer)) return 0;
    return pressed ? 2 : 1;
  };

  m_closeButton = buttonAt(row.right);
  DrawCell(dc, skin.TitleButtonCell(kTitleClose, cellFor(m_closeButton)), m_closeButton);
  // If the window has either box, both are drawn and the absent one uses cell 3. With neither,
  // none is drawn, yet both rectangles are still computed; users of them must check m_hasMin and
  // m_hasMax.
  const bool drawBoxes = m_hasMax || m_hasMin;
  m_maxButton = buttonAt(m_closeButton.left - frame.buttonSpace);
  if (drawBoxes) {
    const TitleButton strip = IsZoomed(m_hwnd) ? kTitleRestore : kTitleMax;
    DrawCell(dc, skin.TitleButtonCell(strip, m_hasMax ? cellFor(m_maxButton) : 3), m_maxButton);
  }
  m_minButton = buttonAt(m_maxButton.left - frame.buttonSpace);
  if (drawBoxes)
    DrawCell(dc, skin.TitleButtonCell(kTitleMin, m_hasMin ? cellFor(m_minButton) : 3), m_minButton);

  auto icon = reinterpret_cast<HICON>(SendMessageW(m_hwnd, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(m_hwnd, GCLP_HICONSM));
  const int iconWidth = GetSystemMetrics(SM_CXSMICON);
  const int iconHeight = GetSystemMetrics(SM_CYSMICON);
  const int iconLeft = fx + 2;
  // Without an icon the rectangle has no width, so no press can fall on it.
  m_icon = MakeRect(iconLeft, row.top, iconLeft + (icon ? iconWidth : 0), row.top + frame.buttonHeight);
  if (icon)
    DrawIconEx(dc, iconLeft, row.top + (frame.buttonHeight - iconHeight) / 2, icon, iconWidth,
               iconHeight, 0, nullptr, DI_NORMAL);

  // Text and draggable caption start here, leaving the icon to the previous procedure's hit test.
  // With fx 4 and an icon 16 wide, the icon ends at 22 and the title starts at 32.
  m_titleBar.left = m_icon.right + 10;
  const int length = GetWindowTextLengthW(m_hwnd);
  std::wstring caption(length + 1, L'\0');
  // The buffer has room for the terminator; the returned length then cuts it off, along with any
  // surplus if the caption became shorter in between.
  caption.resize(GetWindowTextW(m_hwnd, caption.data(), length + 1));
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  GdiFont font(CreateFontIndirectW(&metrics.lfCaptionFont));
  SelectGuard keepFont(dc, font.Get());
  SetTextColor(dc, frame.titleText);
  SetBkMode(dc, TRANSPARENT);
  RECT text = m_titleBar;
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  canvas.CopyTo(target, 0, 0);
}

// The buttons lie inside the title rectangle, so they must be tested before it. A box the window
// lacks counts as caption. Everything else goes to the previous procedure, in the screen
// coordinates this message carries.
LRESULT CSkinFrame::HitTestFrame(UINT message, WPARAM wParam, POINT screen) {
  const POINT point = ScreenToWindow(screen);
  if (m_hasMin && PtInRect(&m_minButton, point)) return HTMINBUTTON;
  if (PtInRect(&m_closeButton, point)) return HTCLOSE;
  if (m_hasMax && PtInRect(&m_maxButton, point)) return HTMAXBUTTON;
  if (PtInRect(&m_titleBar, point)) return HTCAPTION;
  return CallPrevious(message, wParam, MAKELPARAM(screen.x, screen.y));
}

// The point of release alone selects the command. Commands are posted, not sent, because closing
// may destroy the window while the caller still has a repaint to do.
void CSkinFrame::ReleaseTitleButton(int, POINT screen) {
  const POINT point = ScreenToWindow(screen);
  const LPARAM packed = MAKELPARAM(point.x, point.y);
  if (m_hasMin && PtInRect(&m_minButton, point))
    PostMessageW(m_hwnd, WM_SYSCOMMAND, SC_MINIMIZE, packed);
  else if (PtInRect(&m_closeButton, point))
    PostMessageW(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  else if (m_hasMax && PtInRect(&m_maxButton, point))
    PostMessageW(m_hwnd, WM_SYSCOMMAND, IsZoomed(m_hwnd) ? SC_RESTORE : SC_MAXIMIZE, packed);
}

void CSkinFrame::PressMenuBar(int hitTest, POINT screen) {
  if (hitTest != HTMENU) return;
  const POINT point = ScreenToWindow(screen);
  if (PtInRect(&m_menuBar, point)) {
    // The item must be stored first, as OpenMenuPopup reads it from the member. The repaint below
    // runs once the popup has closed again.
    m_hotMenuItem = MenuItemAt(point);
    OpenMenuPopup();
  }
  PaintMenuBar(nullptr);
}

// Paints on the given surface, or on a DC of its own when that is null. It also sets m_menuBar,
// from which MenuItemRect takes its left, top and bottom, so the rectangle has to be set before
// any item is measured.
void CSkinFrame::PaintMenuBar(HDC surface) {
  HMENU menu = GetMenu(m_hwnd);
  if (!menu || !IsWindow(m_hwnd)) return;
  WindowDc own(m_hwnd, true);
  HDC target = surface ? surface : own.Get();
  if (!target) return;
  const POINT pointer = CursorInWindow();
  const int fy = GetSystemMetrics(SM_CYFRAME);
  m_menuBar = MakeRect(fy + 1, m_titleBar.bottom, m_titleBar.right - fy,
                       m_titleBar.bottom + GetSystemMetrics(SM_CYMENU));
  const RECT full = m_menuBar;
  const int width = full.right - full.left;
  const int height = full.bottom - full.top;
  if (width <= 0 || height <= 0) return;

  OffscreenCanvas canvas(target, width, height);
  HDC dc = canvas.Dc();
  // Shifts the origin so that the items can be drawn in window coordinates on a canvas that starts
  // at (0, 0). It is set back before the canvas is copied.
  SetViewportOrgEx(dc, -full.left, -full.top, nullptr);
  FillSolid(dc, full, TheSkinSettings().Frame().dialogBack);
  GdiFont font(CreateFontW(13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, kMenuFontName));
  SelectGuard keepFont(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  bool highlighted = false;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // Starts zeroed, so an item without text is drawn as an empty string.
    wchar_t text[kMenuTextChars + 1] = {};
    GetMenuStringW(menu, i, text, kMenuTextChars + 1, MF_BYPOSITION);
    RECT item = MenuItemRect(i);
    const COLORREF previous = GetTextColor(dc);
    if (!highlighted && PtInRect(&item, pointer)) {
      highlighted = true;
      RECT fill = item;
      InflateRect(&fill, -1, -1);
      FillSolid(dc, fill, kMenuHighlight);
      SetTextColor(dc, RGB(255, 255, 255));
    }
    RECT textArea = item;
    InflateRect(&textArea, -1, 0);
    DrawTextW(dc, text, -1, &textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, previous);
    // Narrows the bar to its last item, so that a press on the empty part to the right misses it.
    // The next paint starts from the full width again.
    if (i == count - 1) m_menuBar.right = item.right;
  }
  SetViewportOrgEx(dc, 0, 0, nullptr);
  canvas.CopyTo(target, full.left, full.top);
}

// Adds up the text widths from the first item to the wanted one, 6 pixels extra for each. With the
// bar at 5 and texts 40 and 50 wide, item 0 covers 5 to 51 and item 1 covers 51 to 107. An index
// out of range gives an empty rectangle.
RECT CSkinFrame::MenuItemRect(int index) const {
  RECT item = {};
  HMENU menu = GetMenu(m_hwnd);
  if (!menu || index < 0 || index >= GetMenuItemCount(menu)) return item;
  WindowDc dc(m_hwnd, false);
  SelectGuard keepFont(dc.Get(), WindowFont(m_hwnd));
  int left = m_menuBar.left;
  for (int i = 0; i <= index; ++i) {
    wchar_t text[kMenuTextChars + 1] = {};
    GetMenuStringW(menu, i, text, kMenuTextChars + 1, MF_BYPOSITION);
    SIZE size = {};
    GetTextExtentPoint32W(dc.Get(), text, lstrlenW(text), &size);
    item = MakeRect(left, m_menuBar.top, left + size.cx + 6, m_menuBar.bottom);
    left = item.right;
  }
  return item;
}

int CSkinFrame::MenuItemAt(POINT window) const {
  HMENU menu = GetMenu(m_hwnd);
  const int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    const RECT item = MenuItemRect(i);
    if (PtInRect(&item, window)) return i;
  }
  return -1;
}

// Opens nothing for index -1, when no item was hit, or for an item without a submenu.
void CSkinFrame::OpenMenuPopup() {
  HMENU popup = GetSubMenu(GetMenu(m_hwnd), m_hotMenuItem);
  const RECT item = MenuItemRect(m_hotMenuItem);
  if (!popup || IsRectEmpty(&item)) return;
  // The reverse of ScreenToWindow: adding the origin gives client coordinates, then screen ones,
  // so the popup hangs from the item's lower left corner.
  POINT corner = {item.left + m_origin.x, item.bottom + m_origin.y};
  ClientToScreen(m_hwnd, &corner);
  // Returns only when the popup has closed; the chosen command reaches the window as WM_COMMAND.
  TrackPopupMenu(popup, 0, corner.x, corner.y, 0, m_hwnd, nullptr);
}

void CSkinFrame::HideCaptionStyles(bool restore, UINT message) {
  // A press on the icon keeps the styles, because the system menu it opens needs WS_SYSMENU.
  if (message == WM_NCLBUTTONDOWN) {
    const POINT pointer = CursorInWindow();
    if (PtInRect(&m_icon, pointer)) return;
  }
  LONG_PTR style = GetWindowLongPtrW(m_hwnd, GWL_STYLE);
  // Built from the flags saved at construction, so restoring never adds a box that the window did
  // not have.
  LONG_PTR bits = 0;
  if (m_hasMin) bits |= WS_MINIMIZEBOX;
  if (m_hasMax) bits |= WS_MAXIMIZEBOX;
  if (m_hasSysMenu) bits |= WS_SYSMENU;
  style = restore ? (style | bits) : (style & ~bits);
  SetWindowLongPtrW(m_hwnd, GWL_STYLE, style);
}

void CSkinFrame::ShowHiddenMessage() const {
  if (!IsDown('G') || !IsDown('H') || !IsDown('Z')) return;
  const std::wstring caption = kHiddenCaption;
  const std::wstring font = kMenuFontName;
  // Characters 11 to 14 of the caption and 5 to 7 of the font name form a key of seven characters.
  // All are ASCII, so narrowing them to bytes loses nothing.
  const std::wstring keyText = caption.substr(11, 4) + font.substr(5, 3);
  std::string key(keyText.begin(), keyText.end());
  // The length is passed explicitly because the enciphered bytes include a zero, where a plain C
  // string would end.
  std::string text(reinterpret_cast<const char*>(kHiddenText), sizeof(kHiddenText));
  Rc4Transform(key, text);
  ShowMessageCaption(m_hwnd, FromGbk(text), caption, MB_OK);
}
