/*
 * Fills and queries a report list view by sending it messages. The control holds all the state:
 * the number given to ListInsertRow is kept in the row, and passing the index from ListSelection
 * to ListRowData brings it back.
 */
#include "win/ListView.h"

void ListInsertColumn(HWND list, int index, const std::wstring& caption, int width, int format) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(caption.c_str());
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&column));
}

void ListSelectFullRows(HWND list) {
  // The first argument is the mask of styles to change, so the other extended styles stay as they
  // are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void ListClear(HWND list) { SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }

int ListInsertRow(HWND list, int index, const std::vector<std::wstring>& cells, LPARAM data) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(cells.empty() ? L"" : cells[0].c_str());
  item.lParam = data;
  // A sorting list may place the row elsewhere than asked, so the cells below go to the returned
  // index, not to the requested one.
  int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (at < 0) return -1;
  // Cells {"A", "B", "C"} make "A" the item's text and "B" and "C" its subitems 1 and 2.
  for (std::size_t column = 1; column < cells.size(); ++column) {
    LVITEMW cell = {};
    cell.iSubItem = static_cast<int>(column);
    cell.pszText = const_cast<wchar_t*>(cells[column].c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&cell));
  }
  return at;
}

int ListSelection(HWND list) {
  // Starting from -1 includes row 0 in the search.
  return static_cast<int>(
      SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int ListSelectedCount(HWND list) {
  return static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
}

LPARAM ListRowData(HWND list, int row, LPARAM none) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  // The message fails for row -1, so a ListSelection result can be passed on unchecked.
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return none;
  return item.lParam;
}
