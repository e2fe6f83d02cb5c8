/*
 * Builds a menu from a resource and measures and draws the items in its popups. LoadOwnerDrawMenu
 * copies the top level as plain items and hands each popup to ConvertPopup, which calls itself for
 * nested ones. Every converted item carries the address of a record as its data value, and the
 * object that does the converting owns all those records, so it has to outlive the use of the
 * menu. MeasureItem and DrawItem look that address up among the records before they use it.
 */
#include "ui/controls/MenuEx.h"

#include <algorithm>

namespace {
constexpr int kTextIndent = 10;     // text starts this far right of the image column
constexpr int kStripWidth = 3;
constexpr int kSpareWidth = 30;
constexpr int kPopupArrowWidth = 15;

std::wstring ItemText(HMENU menu, UINT position) {
  // The first call only asks for the length, which leaves out the terminator; hence the extra
  // character in the buffer. The text is then cut to what the second call really copied.
  int length = GetMenuStringW(menu, position, nullptr, 0, MF_BYPOSITION);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  length = GetMenuStringW(menu, position, text.data(), length + 1, MF_BYPOSITION);
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

// The font the system draws menus with, which is also the font selected into
// the surface that DrawItem receives.
HFONT CreateMenuFont() {
  // The caller deletes the font. On null, MeasureItem goes on with the font already in the device
  // context.
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMenuFont);
}

void FillSolid(HDC dc, int x, int y, int cx, int cy, COLORREF colour) {
  RECT rect = {x, y, x + cx, y + cy};
  COLORREF old = SetBkColor(dc, colour);
  // Opaque text output without any text fills the rectangle with the background colour, so no
  // brush has to be made and deleted.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

// A rectangle outline: top and left in one colour, bottom and right in another.
void Draw3dRect(HDC dc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left lines stop one pixel short, which leaves the top right and bottom left
  // corners to the second colour.
  FillSolid(dc, x, y, cx - 1, 1, topLeft);
  FillSolid(dc, x, y, 1, cy - 1, topLeft);
  FillSolid(dc, x + cx - 1, y, 1, cy, bottomRight);
  FillSolid(dc, x, y + cy - 1, cx, 1, bottomRight);
}

void DrawCheckMark(HDC dc, RECT box, COLORREF colour) {
  // The text colour is left changed; Draw puts it back when it restores the device context.
  SetTextColor(dc, colour);
  DrawTextW(dc, L"√", 1, &box, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
}
}  // namespace

CMenuEx::CMenuEx()
    : m_selectedText(GetSysColor(COLOR_HIGHLIGHTTEXT)), m_text(GetSysColor(COLOR_MENUTEXT)) {}

CMenuEx::~CMenuEx() {
  if (m_images) ImageList_Destroy(m_images);
  if (m_sideBitmap) DeleteObject(m_sideBitmap);
  m_popups.clear();
  m_records.clear();
  // Only the object that built the menu destroys it. The objects in m_popups have m_ownsMenu
  // false, and their menus go with the one they sit in.
  if (m_menu && m_ownsMenu) DestroyMenu(m_menu);
}

MenuExItem* CMenuEx::AddRecord(int commandId, const std::wstring& text) {
  auto record = std::make_unique<MenuExItem>();
  record->commandId = commandId;
  record->text = text;
  record->imageList = m_images;
  // Items hold the record's plain address. Each record is allocated on its own, so the address
  // stays valid when the vector grows.
  m_records.push_back(std::move(record));
  return m_records.back().get();
}

int CMenuEx::LoadOwnerDrawMenu(UINT resourceId) {
  // An earlier menu is destroyed together with its records, so a handle taken from Handle() before
  // this call must not be used after it.
  if (m_menu && m_ownsMenu) DestroyMenu(m_menu);
  m_popups.clear();
  m_records.clear();
  m_menu = CreateMenu();
  m_ownsMenu = true;
  HMENU source = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId));
  if (!source) return 1;
  int count = GetMenuItemCount(source);
  for (int position = 0; position < count; ++position) {
    UINT at = static_cast<UINT>(position);
    std::wstring text = ItemText(source, at);
    UINT id = GetMenuItemID(source, position);
    // The submenu is tested first because GetMenuItemID gives -1 for an item that opens one, and 0
    // for a separator.
    if (HMENU sub = GetSubMenu(source, position)) {
      HMENU popup = CreatePopupMenu();
      InsertMenuW(m_menu, at, MF_BYPOSITION | MF_POPUP | MF_STRING,
                  reinterpret_cast<UINT_PTR>(popup), text.c_str());
      ConvertPopup(sub, popup);
    } else if (id == 0) {
      AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(m_menu, MF_STRING, id, text.c_str());
    }
  }
  DestroyMenu(source);
  return 1;
}

void CMenuEx::ConvertPopup(HMENU source, HMENU target) {
  // The new object holds just the handle and colour of this popup, for ObjectOf to find. The
  // records, and the objects of nested popups, go into this object's own lists, so the lists are
  // flat however deep the menu is.
  auto popup = std::make_unique<CMenuEx>();
  popup->m_menu = target;
  popup->m_background = m_background;
  m_popups.push_back(std::move(popup));

  // Changes item i into an owner-drawn item carrying the record; a separator
  // stays a separator, so the keyboard and the mouse pass over it.
  auto ownerDraw = [target](UINT position, MenuExItem* record, UINT extraType) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    // The mask names only type and data, so the item's command, state and submenu stay as they
    // were.
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    info.fType = MFT_OWNERDRAW | extraType;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(record);
    SetMenuItemInfoW(target, position, TRUE, &info);
  };
  int count = GetMenuItemCount(source);
  for (int position = 0; position < count; ++position) {
    // Each source item adds exactly one target item, so a position means the same item in both
    // menus.
    UINT at = static_cast<UINT>(position);
    std::wstring text = ItemText(source, at);
    if (HMENU sub = GetSubMenu(source, position)) {
      HMENU nested = CreatePopupMenu();
      InsertMenuW(target, at, MF_BYPOSITION | MF_POPUP | MF_STRING,
                  reinterpret_cast<UINT_PTR>(nested), text.c_str());
      // The popup is attached and given its record first; the recursive call then fills it through
      // its handle.
      ownerDraw(at, AddRecord(-1, text), 0);
      ConvertPopup(sub, nested);
      continue;
    }
    UINT id = GetMenuItemID(source, position);
    if (id == 0) {
      AppendMenuW(target, MF_SEPARATOR, 0, nullptr);
      ownerDraw(at, AddRecord(0, L""), MFT_SEPARATOR);
      continue;
    }
    MENUITEMINFOW state = {};
    state.cbSize = sizeof(state);
    state.fMask = MIIM_STATE;
    GetMenuItemInfoW(source, at, TRUE, &state);
    MenuExItem* record = AddRecord(static_cast<int>(id), text);
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STATE;
    item.fType = MFT_OWNERDRAW;
    // Only checked, disabled and default are carried over; a passing state such as the highlight
    // is dropped.
    item.fState = state.fState & (MFS_CHECKED | MFS_DISABLED | MFS_DEFAULT);
    item.wID = id;
    item.dwItemData = reinterpret_cast<ULONG_PTR>(record);
    InsertMenuItemW(target, at, TRUE, &item);
  }
}

void CMenuEx::SetBackColor(COLORREF colour) {
  m_background = colour;
  for (auto& popup : m_popups) popup->SetBackColor(colour);
}

// Compares addresses without following them, because the data value of a foreign item may be
// anything.
bool CMenuEx::OwnsRecord(ULONG_PTR data) const {
  return std::any_of(m_records.begin(), m_records.end(), [data](const auto& record) {
    return reinterpret_cast<ULONG_PTR>(record.get()) == data;
  });
}

const CMenuEx* CMenuEx::ObjectOf(HMENU popup) const {
  if (m_menu == popup) return this;
  for (const auto& child : m_popups)
    if (const CMenuEx* found = child->ObjectOf(popup)) return found;
  return nullptr;
}

// Separators set only their height. Other items are as wide as their text plus the image column:
// 80 pixels of text give 80 + 16 = 96, or 111 for an item with a submenu and its arrow. Their
// height is 15 + 4 = 19.
bool CMenuEx::MeasureItem(MEASUREITEMSTRUCT& request) const {
  if (request.CtlType != ODT_MENU || !OwnsRecord(request.itemData)) return false;
  const auto& record = *reinterpret_cast<const MenuExItem*>(request.itemData);
  if (record.commandId == 0) {
    request.itemHeight = static_cast<UINT>(m_separatorHeight);
    return true;
  }
  // The request brings no device context, so the screen's is borrowed and given the menu font. The
  // font must be deselected before it is deleted.
  HDC dc = GetDC(nullptr);
  HFONT font = CreateMenuFont();
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  RECT text = {0, 0, 0, 0};
  DrawTextW(dc, record.text.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
  ReleaseDC(nullptr, dc);
  int width = text.right - text.left + m_imageSize.cx;
  if (record.spareIndex >= 0) width += kSpareWidth;
  if (record.commandId == -1) width += kPopupArrowWidth;
  request.itemWidth = static_cast<UINT>(width);
  request.itemHeight = static_cast<UINT>(m_imageSize.cy + 4);
  return true;
}

bool CMenuEx::DrawItem(const DRAWITEMSTRUCT& request) const {
  if (request.CtlType != ODT_MENU || !OwnsRecord(request.itemData)) return false;
  // Each popup's own object gives the colours.
  const CMenuEx* owner = ObjectOf(reinterpret_cast<HMENU>(request.hwndItem));
  (owner ? owner : this)->Draw(request, *reinterpret_cast<const MenuExItem*>(request.itemData));
  return true;
}

// Paints in layers: background, strip, selection box, text, then check mark or image. The order
// matters, as the selection box covers the strip and the background. The text starts 16 + 10 = 26
// pixels from the left edge.
void CMenuEx::Draw(const DRAWITEMSTRUCT& request, const MenuExItem& record) const {
  HDC dc = request.hDC;
  const RECT& item = request.rcItem;
  bool selected = (request.itemState & ODS_SELECTED) != 0;
  int saved = SaveDC(dc);
  SetTextColor(dc, selected ? m_selectedText : m_text);
  FillSolid(dc, item.left, item.top, item.right - item.left, item.bottom - item.top, m_background);
  RECT text = item;
  text.left = item.left + m_imageSize.cx + kTextIndent;
  FillSolid(dc, item.left, item.top, kStripWidth, item.bottom - item.top, kStripColour);
  SetBkMode(dc, TRANSPARENT);

  if (record.commandId == 0) {
    // Two pixels high, so the outline becomes a dark line over a white one. In an item 10 pixels
    // high they take rows 5 and 6.
    Draw3dRect(dc, text.left, text.top + (text.bottom - text.top) / 2,
               text.right - 2 - text.left, 2, kSeparatorDark, RGB(255, 255, 255));
    RestoreDC(dc, saved);
    return;
  }
  bool checked = (request.itemState & ODS_CHECKED) != 0;
  bool greyed = (request.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  if (selected) {
    HPEN pen = CreatePen(PS_SOLID, 1, kSelectionOutline);
    HBRUSH brush = CreateSolidBrush(kSelectionFill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, item.left, item.top, item.right, item.bottom);
    // Pen and brush must be out of the device context before they are deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  if (greyed) {
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(record.text.c_str()),
               static_cast<WPARAM>(record.text.size()), text.left, text.top,
               text.right - text.left, text.bottom - text.top, DST_PREFIXTEXT | DSS_DISABLED);
  } else {
    // Tabs are expanded as in MeasureItem, so the text takes the width that was measured.
    DrawTextW(dc, record.text.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_EXPANDTABS);
  }
  DrawCheckOrImage(dc, item, record, selected, checked, greyed);
  RestoreDC(dc, saved);
}

// A check mark takes precedence over an image. An image index of -1, which a new record starts
// with, draws nothing.
void CMenuEx::DrawCheckOrImage(HDC dc, const RECT& item, const MenuExItem& record, bool selected,
                               bool checked, bool greyed) const {
  RECT box = {item.left, item.top, item.left + m_imageSize.cx + 4, item.top + m_imageSize.cy + 4};
  if (checked && greyed) {
    RECT raised = box;
    OffsetRect(&raised, 1, 1);
    // The white copy goes first, one pixel down and right, and the grey one over it gives the
    // engraved look of a disabled mark.
    DrawCheckMark(dc, raised, RGB(255, 255, 255));
    DrawCheckMark(dc, box, RGB(127, 127, 127));
  } else if (checked) {
    InflateRect(&box, -2, -2);
    DrawCheckMark(dc, box, m_text);
  } else if (record.imageIndex >= 0 && record.imageList) {
    // The image sits two pixels inside the box and moves up by one while the item is selected; a
    // greyed item's image is blended half and half.
    ImageList_DrawEx(record.imageList, record.imageIndex, dc, box.left + 2,
                     box.top + 2 - (selected ? 1 : 0), 0, 0, CLR_NONE, CLR_NONE,
                     ILD_TRANSPARENT | (greyed ? ILD_BLEND50 : 0));
  }
}
