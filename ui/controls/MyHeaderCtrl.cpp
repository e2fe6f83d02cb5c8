/*
 * Takes over the painting of a header control by subclassing it, and leaves its other behaviour to
 * the control. Attach installs Procedure, which sends paint messages to Paint; that runs PaintInto
 * on an off-screen bitmap, and PaintInto calls OnDrawItem for each column and once more for the
 * space after the last. SetSortColumn fills the map of sort states that OnDrawItem reads to place
 * the arrows. Procedure holds a plain pointer to the object, so the link must end before the
 * object does.
 */
#include "ui/controls/MyHeaderCtrl.h"

#include <algorithm>

namespace {
// Together with the procedure's address this identifies the subclass, so Attach and Detach must
// pass the same value.
constexpr UINT_PTR kSubclassId = 0x4844;  // "HD"
constexpr int kTextMargin = 5;
constexpr int kMaxCaption = 255;

// Called only when a font matches, so being called at all is the answer. Returning 0 ends the
// enumeration at the first match.
int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FamilyInstalled(const wchar_t* face) {
  HDC dc = GetDC(nullptr);
  LOGFONTW wanted = {};
  // With this character set and a face name, the family is found whatever character sets it
  // supports.
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  // The system compares family names without regard to case.
  EnumFontFamiliesExW(dc, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// Takes height, weight and slant from the system's menu font and the face from HeaderFontFace. The
// caller owns the result.
HFONT CreateHeaderFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  const LOGFONTW& menu = metrics.lfMenuFont;
  HDC screen = GetDC(nullptr);
  LOGFONTW font = {};
  font.lfHeight = menu.lfHeight;
  font.lfWeight = menu.lfWeight;
  font.lfItalic = menu.lfItalic;
  font.lfCharSet = static_cast<BYTE>(GetTextCharset(screen));
  ReleaseDC(nullptr, screen);
  std::wstring face = HeaderFontFace(menu, FamilyInstalled(L"Tahoma"));
  lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

void StretchPicture(HDC dc, HBITMAP picture, const RECT& to) {
  if (!picture || to.right <= to.left || to.bottom <= to.top) return;
  BITMAP info = {};
  GetObjectW(picture, sizeof(info), &info);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  // Drops surplus rows and columns instead of combining their colours when the picture shrinks.
  // The old mode is put back because the device context is the caller's.
  int mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, source, 0, 0,
             info.bmWidth, info.bmHeight, SRCCOPY);
  SetStretchBltMode(dc, mode);
  // A bitmap can be selected into only one device context at a time, so it is released here for
  // the next caption that uses it.
  SelectObject(source, old);
  DeleteDC(source);
}

// The right and bottom lines run the full length and take the shared corners. In a rectangle 100
// wide, the top line covers columns 0 to 98 and the right line column 99.
void FrameWith(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  auto fill = [dc](int left, int top, int right, int bottom, COLORREF colour) {
    RECT part = {left, top, right, bottom};
    COLORREF old = SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &part, nullptr, 0, nullptr);
    SetBkColor(dc, old);
  };
  fill(rect.left, rect.top, rect.right - 1, rect.top + 1, topLeft);
  fill(rect.left, rect.top, rect.left + 1, rect.bottom - 1, topLeft);
  fill(rect.right - 1, rect.top, rect.right, rect.bottom, bottomRight);
  fill(rect.left, rect.bottom - 1, rect.right, rect.bottom, bottomRight);
}
}  // namespace

std::wstring HeaderFontFace(const LOGFONTW& menuFont, bool tahomaInstalled) {
  // Character sets 0 to 2 are ANSI, default and symbol. Any higher one, such as 128 for Japanese,
  // keeps the menu's own face, which has the glyphs for that script.
  if (menuFont.lfCharSet > 2) return menuFont.lfFaceName;
  return tahomaInstalled ? L"Tahoma" : L"MS Sans Serif";
}

CMyHeaderCtrl::CMyHeaderCtrl()
    : m_font(CreateHeaderFont()),
      m_face(GetSysColor(COLOR_BTNFACE)),
      m_shadow(GetSysColor(COLOR_BTNSHADOW)),
      m_highlight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_text(GetSysColor(COLOR_BTNTEXT)),
      m_frame(GetSysColor(COLOR_WINDOWFRAME)),
      m_darkShadow(GetSysColor(COLOR_3DDKSHADOW)),
      m_light(GetSysColor(COLOR_3DLIGHT)),
      m_background(GetSysColorBrush(COLOR_BTNHIGHLIGHT)) {}

CMyHeaderCtrl::~CMyHeaderCtrl() {
  // Detaching comes first, so that no message reaches the object while its pictures and font are
  // being deleted.
  Detach();
  DeletePictures();
  if (m_font) DeleteObject(m_font);
}

void CMyHeaderCtrl::DeletePictures() {
  for (HBITMAP* picture : {&m_captionPicture, &m_upPicture, &m_downPicture}) {
    if (*picture) DeleteObject(*picture);
    *picture = nullptr;
  }
}

// Replaces the earlier pictures, before or after Attach. A picture that cannot be loaded stays
// null, and StretchPicture then draws nothing for it.
void CMyHeaderCtrl::LoadPictures(const HeaderPictureIds& ids) {
  DeletePictures();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  m_captionPicture = LoadBitmapW(instance, MAKEINTRESOURCEW(ids.caption));
  m_upPicture = LoadBitmapW(instance, MAKEINTRESOURCEW(ids.up));
  m_downPicture = LoadBitmapW(instance, MAKEINTRESOURCEW(ids.down));
  if (m_header) InvalidateRect(m_header, nullptr, TRUE);
}

bool CMyHeaderCtrl::Attach(HWND header) {
  // One object serves one header at a time. If the new window is refused, the object is left
  // attached to none.
  Detach();
  wchar_t name[32] = {};
  if (!header || !GetClassNameW(header, name, 32) || lstrcmpiW(name, WC_HEADERW) != 0) return false;
  if (!SetWindowSubclass(header, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
    return false;
  m_header = header;
  InvalidateRect(header, nullptr, TRUE);
  return true;
}

void CMyHeaderCtrl::Detach() {
  if (!m_header) return;
  RemoveWindowSubclass(m_header, Procedure, kSubclassId);
  // The control has to paint itself again in its own look.
  InvalidateRect(m_header, nullptr, TRUE);
  m_header = nullptr;
}

// Replaces the sort marks, or adds to them when add is set and multiple sorting is on. With
// multiple sorting off, marking column 2 after column 1 leaves only column 2. States are stored as
// 1 for ascending and -1 for descending; a column missing from the map is unsorted.
void CMyHeaderCtrl::SetSortColumn(int column, bool ascending, bool add) {
  if (column < 0) {
    m_sortStates.clear();
    return;
  }
  if (add && !m_multipleSort) add = false;
  if (!add) m_sortStates.clear();
  m_sortStates[column] = ascending ? 1 : -1;
  if (m_header) RedrawWindow(m_header, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int CMyHeaderCtrl::GetColumnState(int column) const {
  auto found = m_sortStates.find(column);
  return found == m_sortStates.end() ? 0 : found->second;
}

void CMyHeaderCtrl::Paint(HDC dc) {
  RECT client;
  GetClientRect(m_header, &client);
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP picture = memory && width > 0 && height > 0 ? CreateCompatibleBitmap(dc, width, height)
                                                       : nullptr;
  // An empty client area or a failed allocation ends here, and the header is painted directly on
  // the target instead.
  if (!picture) {
    if (memory) DeleteDC(memory);
    PaintInto(dc, client);
    return;
  }
  HGDIOBJ old = SelectObject(memory, picture);
  PaintInto(memory, client);
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
}

// Asks for the cursor's position at this moment, not the one of the mouse click, so a repaint
// after the cursor has left a caption no longer shows it pressed. A divider between captions
// counts as no caption.
int CMyHeaderCtrl::CaptionUnderCursor() const {
  HDHITTESTINFO hit = {};
  GetCursorPos(&hit.pt);
  ScreenToClient(m_header, &hit.pt);
  SendMessageW(m_header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  return (hit.flags & HHT_ONHEADER) ? hit.iItem : -1;
}

void CMyHeaderCtrl::PaintInto(HDC dc, const RECT& client) {
  int saved = SaveDC(dc);
  OnFillBackground(dc);
  if (m_font) SelectObject(dc, m_font);
  SetBkMode(dc, TRANSPARENT);
  // A caption can look pressed only while the left button is down.
  int hot = m_leftButtonDown ? CaptionUnderCursor() : -1;
  int count = static_cast<int>(SendMessageW(m_header, HDM_GETITEMCOUNT, 0, 0));
  int right = 0;
  for (int column = 0; column < count; ++column) {
    RECT caption = {};
    SendMessageW(m_header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&caption));
    // The largest right edge is kept, not the last one, because columns can be shown in an order
    // that differs from their index.
    right = std::max(right, static_cast<int>(caption.right));
    // IntersectClipRect can only shrink the clip area. Without this save and restore, the second
    // caption would be clipped by the first one's area and vanish.
    int inner = SaveDC(dc);
    IntersectClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
    OnDrawItem(dc, column, caption, hot == column);
    RestoreDC(dc, inner);
  }
  // The extra pixel pushes the right-hand shadow line just outside the window, so the empty part
  // shows no closing edge. Column -1 tells OnDrawItem to draw the frame alone.
  RECT rest = {count > 0 ? right : client.left, client.top, client.right + 1, client.bottom};
  OnDrawItem(dc, -1, rest, false);
  RestoreDC(dc, saved);
}

void CMyHeaderCtrl::OnFillBackground(HDC dc) {
  RECT client;
  GetClientRect(m_header, &client);
  FillRect(dc, &client, m_background);
}

void CMyHeaderCtrl::OnDrawSortArrow(HDC dc, const RECT& square) {
  // m_ascending is set by OnDrawItem just before this call and describes the column being drawn,
  // not the whole header.
  StretchPicture(dc, m_ascending ? m_upPicture : m_downPicture, square);
}

// A pressed caption gets a flat frame and its content moves one pixel down and right.
void CMyHeaderCtrl::OnDrawItem(HDC dc, int column, const RECT& rect, bool pressed) {
  RECT content = rect;
  if (pressed) {
    FrameWith(dc, rect, m_shadow, m_shadow);
    OffsetRect(&content, 1, 1);
  } else {
    FrameWith(dc, rect, m_highlight, m_shadow);
  }
  if (column < 0) return;
  int state = GetColumnState(column);
  if (state != 0) {
    // The arrow's square is as wide as the header is high. In a caption from 0 to 120 that is 20
    // high, it spans 100 to 120 and content.right becomes 101; the caption picture ends one pixel
    // before that, at 100, where the arrow begins.
    int side = rect.bottom - rect.top;
    RECT square = {rect.right - side, rect.top, rect.right, rect.bottom};
    content.right = square.left + 1;
    m_ascending = state > 0;
    OnDrawSortArrow(dc, square);
  }
  DrawCaptionContent(dc, column, content);
}

// The rectangle is passed by value and shrinks as the image and the bitmap take their space, so
// the order of the steps decides what the text has left.
void CMyHeaderCtrl::DrawCaptionContent(HDC dc, int column, RECT content) {
  wchar_t text[kMaxCaption + 1] = {};
  HDITEMW item = {};
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE | HDI_BITMAP;
  item.pszText = text;
  item.cchTextMax = kMaxCaption;
  if (!SendMessageW(m_header, HDM_GETITEMW, static_cast<WPARAM>(column),
                    reinterpret_cast<LPARAM>(&item)))
    return;
  StretchPicture(dc, m_captionPicture, {content.left, content.top, content.right - 1, content.bottom});
  int height = content.bottom - content.top;

  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(m_header, HDM_GETIMAGELIST, 0, 0));
  if ((item.fmt & HDF_IMAGE) && images && item.iImage >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    // Centred vertically: an icon 16 high in a content area 20 high starts 2 pixels down.
    ImageList_Draw(images, item.iImage, dc, content.left + 1, content.top + (height - cy) / 2,
                   ILD_TRANSPARENT);
    content.left += cx;
  }
  if ((item.fmt & HDF_BITMAP) && item.hbm) {
    BITMAP info = {};
    GetObjectW(item.hbm, sizeof(info), &info);
    // A bitmap 12 high in a height of 20 starts 4 pixels down; one taller than the header starts
    // at the top and loses its lower part.
    int top = info.bmHeight > height ? 0 : (height - info.bmHeight) / 2;
    int left = 0;
    if (item.fmt & HDF_BITMAP_ON_RIGHT) {
      // On the right, the bitmap takes its width and one pixel from the right edge, so the text
      // ends before it.
      left = content.right - 1 - info.bmWidth;
      content.right -= info.bmWidth + 1;
    } else {
      left = content.left + 1;
      content.left += info.bmWidth + 1;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, item.hbm);
    BitBlt(dc, left, content.top + top, info.bmWidth, std::min<int>(info.bmHeight, height), source,
           0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  if (item.fmt & HDF_STRING) {
    // Narrowed at the sides only: a five-pixel cut at top and bottom would
    // clip the caption of a header not much taller than its font.
    content.left += kTextMargin;
    content.right -= kTextMargin;
    UINT align = DT_LEFT;
    // The alignment is a field of values and not a set of separate flags, so it is masked before
    // comparing; whatever is neither centred nor right stays left.
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) align = DT_CENTER;
    if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
    SetTextColor(dc, RGB(255, 255, 255));
    // An ampersand in a caption is shown as it is, and text that does not fit ends in an ellipsis.
    DrawTextW(dc, text, -1, &content,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
}

// The pointer that Attach registered comes back in self. Messages that are not answered here go on
// to the control, which keeps handling clicks, sizing and dragging.
LRESULT CALLBACK CMyHeaderCtrl::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self) {
  auto* header = reinterpret_cast<CMyHeaderCtrl*>(self);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // all drawing happens in the paint
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      header->Paint(dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      header->Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message in place of WM_LBUTTONDOWN, so
    // both set the flag. It is set before the control sees the message, so a repaint the control
    // starts already finds it.
    case WM_LBUTTONDBLCLK:
      header->m_leftButtonDown = true;
      break;
    case WM_LBUTTONUP:
      header->m_leftButtonDown = false;
      break;
    case WM_NCDESTROY:
      // The subclass has to be removed before the window is gone. Clearing m_header keeps a later
      // Detach from using the dead handle, and the message still goes on to the control.
      RemoveWindowSubclass(hwnd, Procedure, id);
      header->m_header = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}
