#pragma once
// The menu class of Motavo: loads a menu resource and turns every item inside
// its popups into an owner-drawn item, which it measures and draws itself
// (white background, an orange strip at the left edge, a blue selection box,
// "√" for checked items, an etched separator). Top-level items of a menu bar
// stay plain items drawn by the system.
//
// The window that shows the menu forwards WM_MEASUREITEM and WM_DRAWITEM of
// menus to MeasureItem and DrawItem; both answer false for items that are not
// this menu's.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

// The data of one owner-drawn item; a pointer to it is the item's data value.
struct MenuExItem {
  std::wstring text;  // as in the resource, tabs included
  int commandId = 0;  // 0 separator, -1 popup, else the command
  int imageIndex = -1;
  int spareIndex = -1;  // 0 or more: the item is 30 pixels wider
  int spareIndex2 = -1;
  HIMAGELIST imageList = nullptr;  // the converting menu's
  int spare = 0;
};

class CMenuEx {
 public:
  static constexpr int kSeparatorHeight = 10;
  static constexpr int kImageWidth = 16;
  static constexpr int kImageHeight = 15;
  static constexpr COLORREF kStripColour = RGB(255, 164, 26);
  static constexpr COLORREF kSelectionOutline = RGB(143, 194, 231);
  static constexpr COLORREF kSelectionFill = RGB(57, 96, 185);
  static constexpr COLORREF kSeparatorDark = RGB(64, 0, 128);

  CMenuEx();
  // Frees the images, the popup objects and the item records, and destroys
  // the menu it built (with its popups).
  ~CMenuEx();
  CMenuEx(const CMenuEx&) = delete;
  CMenuEx& operator=(const CMenuEx&) = delete;

  HMENU Handle() const { return m_menu; }
  // Builds the menu from the resource; 1 (a resource that cannot be loaded
  // leaves an empty menu).
  int LoadOwnerDrawMenu(UINT resourceId);
  // Fills target with owner-drawn copies of source's items, nested popups
  // included; the records stay with this object.
  void ConvertPopup(HMENU source, HMENU target);
  // The item background of this menu and of every popup below it.
  void SetBackColor(COLORREF colour);
  COLORREF BackColor() const { return m_background; }

  bool MeasureItem(MEASUREITEMSTRUCT& request) const;
  bool DrawItem(const DRAWITEMSTRUCT& request) const;

 private:
  MenuExItem* AddRecord(int commandId, const std::wstring& text);
  bool OwnsRecord(ULONG_PTR data) const;
  const CMenuEx* ObjectOf(HMENU popup) const;
  void Draw(const DRAWITEMSTRUCT& request, const MenuExItem& item) const;
  void DrawCheckOrImage(HDC dc, const RECT& item, const MenuExItem& record, bool selected,
                        bool checked, bool greyed) const;

  HMENU m_menu = nullptr;
  bool m_ownsMenu = false;  // popups are destroyed with the menu they sit in
  int m_separatorHeight = kSeparatorHeight;
  SIZE m_sideBitmapSize = {0, 0};
  HBITMAP m_sideBitmap = nullptr;
  bool m_hasSideBitmap = false;
  COLORREF m_background = RGB(255, 255, 255);
  COLORREF m_selectedText;
  HIMAGELIST m_images = nullptr;
  COLORREF m_text;
  SIZE m_imageSize = {kImageWidth, kImageHeight};
  std::vector<std::unique_ptr<CMenuEx>> m_popups;
  std::vector<std::unique_ptr<MenuExItem>> m_records;
};
