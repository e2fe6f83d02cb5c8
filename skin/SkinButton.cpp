/*
 * Draws a skinned button over the system's own drawing and gives it a hot state while the mouse is
 * on it. WindowProc lets the previous procedure act first; PaintButton then works out the state,
 * composes background, icon, text and focus mark off screen, and copies the result to the window.
 * Painting and hover tracking share m_hot: painting sets it from the real cursor position, while
 * tracking uses it with the mouse capture to notice the mouse leaving.
 */
#include "skin/SkinButton.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "skin/SkinSettings.h"

namespace {
// Colours of the inner ring in the XP look; hot comes before focused, and focused before plain.
constexpr COLORREF kRingHot = RGB(250, 195, 88);
constexpr COLORREF kRingFocused = RGB(152, 184, 234);
constexpr COLORREF kRingPlain = RGB(241, 241, 237);

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Without the clamp, RGB would cut the value to a byte: 263 would wrap to 7 and show as a dark
// row.
int ShadeChannel(int value, int i, double step) {
  return std::clamp(static_cast<int>(value + i * step), 0, 255);
}
}  // namespace

void CSkinButton::SetIcon(HICON icon, int width, int height, int margin, bool above,
                          HICON normalIcon) {
  // The handles are stored as given, not copied. Without a normal icon the same picture serves all
  // states.
  m_icon = icon;
  m_normalIcon = normalIcon ? normalIcon : icon;
  m_iconWidth = width;
  m_iconHeight = height;
  m_iconAbove = above;
  m_iconMargin = margin;
}

LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam,
                                HCURSOR defaultCursor) {
  switch (message) {
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_PAINT:
    case BM_SETCHECK:
    case BM_SETSTATE:
    // The button draws its focus change at once, over the skin.
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The previous procedure has to go first, because it changes the state or draws, and the
      // skin must end up on top. For WM_PAINT it also validates the window; PaintButton makes no
      // BeginPaint call, so without this the message would keep coming back.
      const LRESULT result = CallPrevious(message, wParam, lParam);
      PaintButton();
      return result;
    }
    case WM_SETCURSOR: {
      HCURSOR cursor = m_cursor ? m_cursor : defaultCursor;
      // With no cursor of its own and no default, the button leaves the choice to the previous
      // procedure.
      if (!cursor) break;
      ::SetCursor(cursor);
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      const LRESULT result = CallPrevious(message, wParam, lParam);
      // The coordinates are signed: under capture the mouse can be left of or above the button,
      // and LOWORD would turn -5 into 65531.
      TrackButtonHover(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      PaintButton();
      return result;
    }
    default:
      break;
  }
  return CallPrevious(message, wParam, lParam);
}

void CSkinButton::PaintButton() {
  // The previous procedure may have destroyed the window while it handled the message.
  if (!IsWindow(m_hwnd)) return;
  RECT r;
  GetClientRect(m_hwnd, &r);
  WindowDc target(m_hwnd, false);
  if (!target.Get()) return;
  OffscreenCanvas canvas(target.Get(), r.right - r.left, r.bottom - r.top);
  HDC dc = canvas.Dc();
  SetBkMode(dc, TRANSPARENT);

  bool hot = false;
  const bool focused = GetFocus() == m_hwnd;
  const bool enabled = IsWindowEnabled(m_hwnd) != FALSE;
  bool mouseDown = GetKeyState(VK_LBUTTON) < 0;
  const bool checked =
      m_pushLike && SendMessageW(m_hwnd, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED);
  // The hot state comes from where the cursor is now. A mouse button held down elsewhere is not a
  // press of this button, so mouseDown is dropped outside.
  POINT cursor;
  if (GetCursorPos(&cursor)) {
    ScreenToClient(m_hwnd, &cursor);
    if (PtInRect(&r, cursor))
      hot = true;
    else
      mouseDown = false;
  }
  m_hot = hot;
  // Disabled comes before pressed and pressed before hot; a checked push-like button looks pressed
  // without the mouse.
  const int state = !enabled                    ? kStateDisabled
                    : (mouseDown && hot) || checked ? kStatePressed
                    : hot                           ? kStateHot
                                                    : kStateNormal;

  SkinSettings& skin = TheSkinSettings();
  // This check comes before `look` is read, so when a state has no cell the branches below already
  // work with the settings TurnButtonBitmapsOff leaves.
  if (skin.Button().useBitmap && !skin.Button().xpStyle && !skin.ButtonCell(state))
    skin.TurnButtonBitmapsOff();
  const ButtonSkin& look = skin.Button();
  if (look.useBitmap && !look.xpStyle) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, skin.ButtonCell(state));
    const SIZE cell = skin.LastCellSize();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0, cell.cx,
               cell.cy, SRCCOPY);
    // The cell belongs to the skin and is used again. It must leave this DC, since a bitmap can be
    // selected into only one DC at a time.
    SelectObject(source, old);
    DeleteDC(source);
  } else if (!look.useBitmap && look.xpStyle) {
    PaintXpLook(dc, r, state, hot, focused, mouseDown);
  } else if (!look.useBitmap) {
    if (look.useShade)
      PaintShade(dc, r, look.back[state]);
    else
      FillSolid(dc, r, look.back[state]);
    PaintClassicEdges(dc, r, mouseDown || checked);
  }

  RECT textArea = m_icon ? PaintIcon(dc, r, state) : r;
  PaintText(dc, textArea, state, mouseDown);
  if (focused) {
    RECT focus = r;
    InflateRect(&focus, -2, -2);
    // DrawFocusRect takes its dots from the DC's colours, and PaintText may have left the skin's
    // text colour there.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &focus);
  }
  canvas.CopyTo(target.Get(), r.left, r.top);
}

// Shades from dark at the top to light at the bottom. At height 20, half is 10 and step 7: row 0
// has i = -10 and loses 70 per channel, row 19 has i = 9 and gains 63, so 200 runs from 130 up to
// 263, clamped to 255. Heights below 2 give half = 0 and are left out, which avoids the division
// by zero.
void CSkinButton::PaintShade(HDC dc, const RECT& r, COLORREF back) const {
  const int half = (r.bottom - r.top) / 2;
  if (half <= 0) return;
  const double step = 70.0 / half;
  for (int k = 0; k < 2 * half; ++k) {
    const int i = k - half;
    const COLORREF row = RGB(ShadeChannel(GetRValue(back), i, step),
                             ShadeChannel(GetGValue(back), i, step),
                             ShadeChannel(GetBValue(back), i, step));
    FillSolid(dc, RECT{r.left, r.top + k, r.right, r.top + k + 1}, row);
  }
}

// Swapping the two pens is what makes the edge look raised or sunken. On an 80 by 24 button the
// first pen runs from (0, 23) up to (0, 0) and along the top, the second from (0, 23) to (79, 23)
// and up the right side. LineTo leaves out its end point, so the last line aims at y = -1 to cover
// (79, 0).
void CSkinButton::PaintClassicEdges(HDC dc, const RECT& r, bool sunken) const {
  bool draw = sunken ? m_framedWhenHot : (m_alwaysFramed || (m_hot && m_framedWhenHot));
  if (!draw) return;
  GdiPen light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
  GdiPen dark(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  SelectGuard keepPen(dc, sunken ? dark.Get() : light.Get());
  Line(dc, r.left, r.bottom - 1, r.left, r.top);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, sunken ? light.Get() : dark.Get());
  Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
  LineTo(dc, r.right - 1, r.top - 1);
}

void CSkinButton::PaintXpLook(HDC dc, const RECT& r, int state, bool hot, bool focused,
                              bool mouseDown) const {
  const SkinSettings& skin = TheSkinSettings();
  // The rounded corners leave parts of the rectangle uncovered; filled with the dialog colour,
  // they blend into the window behind.
  FillSolid(dc, r, skin.Frame().dialogBack);
  const COLORREF ring = hot ? kRingHot : focused ? kRingFocused : kRingPlain;
  GdiBrush fill(CreateSolidBrush(skin.Button().back[state]));
  GdiPen outline(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  SelectGuard keepBrush(dc, fill.Get());
  {
    SelectGuard keepPen(dc, outline.Get());
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 8, 8);
  }
  // Pressed and disabled buttons get the outline but no ring.
  if (mouseDown || state == kStateDisabled) return;
  GdiPen ringPen(CreatePen(PS_SOLID, 2, ring));
  SelectGuard keepPen(dc, ringPen.Get());
  RoundRect(dc, r.left + 2, r.top + 2, r.right - 1, r.bottom - 1, 8, 8);
}

// Places the icon and returns what is left for the text. For an 80 by 30 button with a 16 by 16
// icon and margin 4, an icon at the side lands at (4, 15 - 8 = 7) and the text starts at x = 4 +
// 16 + 4 = 24. An icon above lands at (40 - 8 = 32, 4) and the text starts at y = 24.
RECT CSkinButton::PaintIcon(HDC dc, const RECT& r, int state) {
  RECT textArea = r;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  int x = 0;
  int y = 0;
  if (m_iconAbove) {
    x = r.left + width / 2 - m_iconWidth / 2;
    y = r.top + m_iconMargin;
    textArea.top = r.top + m_iconMargin + m_iconHeight + m_iconMargin;
  } else {
    x = r.left + m_iconMargin;
    y = r.top + height / 2 - m_iconHeight / 2;
    textArea.left = r.left + m_iconMargin + m_iconWidth + m_iconMargin;
  }
  if (!m_normalIcon) m_normalIcon = m_icon;
  HICON icon = (state == kStateHot || state == kStatePressed) ? m_icon : m_normalIcon;
  DrawIconEx(dc, x, y, icon, m_iconWidth, m_iconHeight, 0, nullptr, DI_NORMAL);
  return textArea;
}

void CSkinButton::PaintText(HDC dc, RECT area, int state, bool mouseDown) const {
  const int length = GetWindowTextLengthW(m_hwnd);
  if (!m_showText || length == 0) return;
  // One extra character takes the terminating null. The reported length can be larger than the
  // real text, so the string is cut to the count actually copied.
  std::wstring text(length + 1, L'\0');
  text.resize(GetWindowTextW(m_hwnd, text.data(), length + 1));
  if (mouseDown) OffsetRect(&area, 1, 1);
  HFONT font = m_font;
  // Without its own font the button asks its parent, so it matches its neighbours; the stock GUI
  // font is the last resort.
  if (!font) {
    HWND parent = GetParent(m_hwnd);
    font = reinterpret_cast<HFONT>(SendMessageW(parent ? parent : m_hwnd, WM_GETFONT, 0, 0));
  }
  SelectGuard keepFont(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, TheSkinSettings().Button().text[state]);
  RECT measured = {0, 0, 0, 0};
  // DT_CALCRECT only measures. A text of 30 by 16 in an area of 80 by 24 goes to (25, 4); one
  // wider than the area sticks out equally on both sides.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
  const int w = measured.right - measured.left;
  const int h = measured.bottom - measured.top;
  const int x = area.left + ((area.right - area.left) - w) / 2;
  const int y = area.top + ((area.bottom - area.top) - h) / 2;
  RECT place = {x, y, x + w, y + h};
  if (state == kStateDisabled)
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.c_str()),
               static_cast<WPARAM>(text.size()), x, y, w, h, DST_PREFIXTEXT | DSS_DISABLED);
  else
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE);
}

// Captures the mouse on the first move over the button, because without capture no move would
// arrive once the mouse has left. Later moves inside change nothing; the first one outside clears
// m_hot and asks for a repaint.
void CSkinButton::TrackButtonHover(UINT keyFlags, POINT point) {
  // A drag that began elsewhere does not make the button hot.
  if ((keyFlags & MK_LBUTTON) && !m_hot) return;
  if (GetCapture() != m_hwnd && GetActiveWindow() &&
      (GetWindow(m_hwnd, GW_OWNER) || GetParent(m_hwnd))) {
    m_hot = true;
    SetCapture(m_hwnd);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return;
  }
  RECT client;
  GetClientRect(m_hwnd, &client);
  if (PtInRect(&client, point)) return;
  if (m_hot) {
    m_hot = false;
    InvalidateRect(m_hwnd, nullptr, TRUE);
  }
  // While the left button is held the capture stays, since the system button needs it to see the
  // release that ends its press.
  if (!(keyFlags & MK_LBUTTON)) ReleaseCapture();
}
