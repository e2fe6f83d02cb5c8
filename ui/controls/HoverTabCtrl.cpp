/*
 * Gives an existing tab control a gradient look and a highlight under the mouse by subclassing its
 * window. Mouse messages reach Procedure, which updates the hot tab and invalidates just the tabs
 * that changed. The drawing itself happens in DrawItem, which its caller must invoke with the
 * owner-draw data; it sets the look flags that FillGradient then reads. The subclass holds a plain
 * pointer to the object, so the object must not move while attached, and its destructor detaches
 * it.
 */
#include "ui/controls/HoverTabCtrl.h"

#include <algorithm>

namespace {
constexpr UINT_PTR kSubclassId = 0x5442;  // "TB"
constexpr int kColours = 64;
constexpr int kMaxText = 127;
constexpr int kHotLineWidth = 2;
}  // namespace

// Step 0 is white in every state and the colour darkens from there. At step 63 a plain tab is
// (234, 234, 243), slightly blue; a selected tab under the mouse is (240, 240, 234), the one state
// where blue falls below grey.
COLORREF TabGradientColour(int i, bool hover, bool selected) {
  i = std::clamp(i, 0, kColours - 1);
  int grey = 255 - (hover ? i / 4 : i / 3);
  int blue = 255 - (hover ? (selected ? i / 3 : i / 5) : (selected ? i / 4 : i / 5));
  return RGB(grey, grey, blue);
}

// A system colour brush belongs to the system and must not be deleted.
CHoverTabCtrl::CHoverTabCtrl() : m_background(GetSysColorBrush(COLOR_BTNHIGHLIGHT)) {}

CHoverTabCtrl::~CHoverTabCtrl() { Detach(); }

// An earlier control is let go first, even when the new one is then refused. Other window classes
// are refused because the tab messages used here mean nothing to them.
bool CHoverTabCtrl::Attach(HWND tabs) {
  Detach();
  wchar_t name[32] = {};
  if (!tabs || !GetClassNameW(tabs, name, 32) || lstrcmpiW(name, WC_TABCONTROLW) != 0) return false;
  if (!SetWindowSubclass(tabs, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
    return false;
  m_tabs = tabs;
  return true;
}

void CHoverTabCtrl::Detach() {
  // Makes a second call, or one after the window's destruction, do nothing.
  if (!m_tabs) return;
  RemoveWindowSubclass(m_tabs, Procedure, kSubclassId);
  m_tabs = nullptr;
  m_hotTab = -1;
  m_tracking = false;
}

void CHoverTabCtrl::DrawItem(const DRAWITEMSTRUCT& item) {
  int tab = static_cast<int>(item.itemID);
  // Longer captions are cut at 127 characters; the zeroed buffer leaves an empty caption if the
  // item cannot be read.
  wchar_t text[kMaxText + 1] = {};
  TCITEMW info = {};
  info.mask = TCIF_TEXT;
  info.pszText = text;
  info.cchTextMax = kMaxText + 1;
  TabCtrl_GetItem(m_tabs, tab, &info);
  HDC dc = item.hDC;
  // The restore at the end undoes the font, text colour and background mode chosen here, so the
  // caller gets its device context back unchanged.
  int saved = SaveDC(dc);
  const RECT& r = item.rcItem;

  // The last tab also covers the strip to the right of it.
  RECT back = {r.left - 1, r.top - 1, r.right + (tab == kLastTab ? kLastTabExtension : 2),
               r.bottom + 2};
  FillRect(dc, &back, m_background);
  // The focus mark only while the bar has the keyboard focus: some systems
  // flag the current tab as focused whether or not the bar has it.
  m_focusLook = (item.itemState & ODS_FOCUS) != 0 && GetFocus() == m_tabs;
  m_selectedLook = m_focusLook || (item.itemState & (ODS_SELECTED | ODS_DEFAULT)) != 0;
  m_hover = tab == m_hotTab;

  RECT content = r;
  InflateRect(&content, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
  // The gradient fills the whole content area, so the focus mark and hot line have to come after
  // it.
  FillGradient(dc, content);
  if (m_focusLook) DrawFocusMark(dc, content);
  if (m_hover) {
    RECT line = {content.left + 1, content.top, content.right - 1, content.top + kHotLineWidth};
    HBRUSH orange = CreateSolidBrush(kHotLine);
    FillRect(dc, &line, orange);
    DeleteObject(orange);
  }

  if (auto font = reinterpret_cast<HFONT>(SendMessageW(m_tabs, WM_GETFONT, 0, 0)))
    SelectObject(dc, font);
  // Measured without drawing, then centred by hand, as DrawStateW has no centring. Content from 10
  // to 90 and a text 40 wide give x = 30; y is set 2 pixels below the middle.
  RECT measure = {0, 0, 0, 0};
  DrawTextW(dc, text, -1, &measure, DT_CALCRECT | DT_SINGLELINE);
  int width = measure.right - measure.left;
  int height = measure.bottom - measure.top;
  int x = (content.left + content.right) / 2 - width / 2;
  int y = (content.top + content.bottom) / 2 - height / 2 + 2;
  SetBkMode(dc, TRANSPARENT);
  // A disabled tab bar (no car yet) shows its tabs disabled as well.
  bool disabled = (item.itemState & ODS_DISABLED) != 0 || !IsWindowEnabled(m_tabs);
  if (disabled) {
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, x, y, width, height,
               DST_PREFIXTEXT | DSS_DISABLED);
  } else {
    RECT at = {x, y, x + width, y + height};
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, text, -1, &at, DT_SINGLELINE);  // an ampersand underlines, as DrawState would
  }
  RestoreDC(dc, saved);
}

void CHoverTabCtrl::FillBackground(HDC dc) {
  RECT client;
  GetClientRect(m_tabs, &client);
  FillRect(dc, &client, m_background);
}

void CHoverTabCtrl::FillGradient(HDC dc, const RECT& rect) {
  COLORREF colours[kColours];
  for (int i = 0; i < kColours; ++i) colours[i] = TabGradientColour(i, m_hover, m_selectedLook);
  // From two rows above the content, h rows further down. The rows count
  // from the tab's own top, so a tab lower in the bar is filled as fully as
  // the raised selected one.
  int h = rect.bottom - rect.top + 4;
  int first = rect.top - 2;
  // Spreads the 64 colours over the height. Content 20 rows high gives h = 24: offset 0 takes
  // colour 0, offset 12 colour 31 and offset 24 colour 63.
  for (int y = first; y <= first + h; ++y) {
    RECT row = {rect.left + 1, y, rect.right - 1, y + 1};
    COLORREF old = SetBkColor(dc, colours[std::clamp((y - first) * 63 / h, 0, kColours - 1)]);
    // An opaque call without text just fills the row with the background colour, which saves
    // creating a brush for each row.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &row, nullptr, 0, nullptr);
    SetBkColor(dc, old);
  }
}

void CHoverTabCtrl::DrawFocusMark(HDC dc, const RECT& rect) {
  MoveToEx(dc, rect.left, rect.bottom, nullptr);
  LineTo(dc, rect.right - 1, rect.bottom);
  // DrawFocusRect inverts pixels, so a second call on the same spot would erase the mark; it
  // relies on the gradient having just been repainted.
  DrawFocusRect(dc, &rect);
}

void CHoverTabCtrl::InvalidateTab(int tab) {
  RECT rect;
  if (tab < 0 || !TabCtrl_GetItemRect(m_tabs, tab, &rect)) return;
  // Widened because DrawItem also paints a little outside the item's rectangle. No erase is
  // requested, as DrawItem fills the background itself.
  InflateRect(&rect, 2, 2);
  if (tab == kLastTab) rect.right += kLastTabExtension;
  InvalidateRect(m_tabs, &rect, FALSE);
}

void CHoverTabCtrl::SetHotTab(int tab) {
  // Without this, every mouse move within a tab would repaint it.
  if (tab == m_hotTab) return;
  InvalidateTab(m_hotTab);
  m_hotTab = tab;
  InvalidateTab(m_hotTab);
}

void CHoverTabCtrl::OnMouseMove(LPARAM position) {
  if (!m_tracking) {
    // Windows sends WM_MOUSELEAVE only on request. If the request fails, m_tracking stays false
    // and the next move tries again.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_tabs, 0};
    m_tracking = TrackMouseEvent(&track) != FALSE;
  }
  TCHITTESTINFO hit = {};
  // Coordinates are signed: 0xFFFF has to become -1, not 65535.
  hit.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  SetHotTab(IsWindowEnabled(m_tabs) ? TabCtrl_HitTest(m_tabs, &hit) : -1);
}

void CHoverTabCtrl::OnMouseLeave() {
  // The system ends the tracking with this notice: ask again on the next move.
  m_tracking = false;
  SetHotTab(-1);
}

LRESULT CALLBACK CHoverTabCtrl::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self) {
  auto* tabs = reinterpret_cast<CHoverTabCtrl*>(self);
  switch (message) {
    case WM_MOUSEMOVE:
      tabs->OnMouseMove(lParam);
      break;
    case WM_MOUSELEAVE:
      tabs->OnMouseLeave();
      // Handled completely here, unlike a mouse move, which still goes on to the control.
      return 0;
    case WM_ERASEBKGND:
      tabs->FillBackground(reinterpret_cast<HDC>(wParam));
      // Tells Windows that the background is done, so the control's own erasing does not run.
      return 1;
    case WM_NCDESTROY:
      // The window's last message: the subclass has to go now, and clearing m_tabs keeps a later
      // Detach from using a dead handle.
      RemoveWindowSubclass(hwnd, Procedure, id);
      tabs->m_tabs = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}
