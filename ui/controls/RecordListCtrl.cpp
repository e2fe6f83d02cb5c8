/*
 * Shows query rows in a virtual list: the control holds no text and asks for each cell through
 * LVN_GETDISPINFO. m_order maps a list position to a row of m_records, so sorting and deleting
 * change only that map and the rows stay as they were handed over. SetRecords fills both, and
 * RowAt turns a position into a row, giving -1 when there is none.
 */
#include "ui/controls/RecordListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/controls/RecordOrder.h"
#include "win/Text.h"

void CRecordListCtrl::ResetOrder() {
  m_recordAscending = true;
  m_recordColumn = -1;
  // The rows are in query order again: no column is shown as sorted.
  GetHeaderCtrl().SetSortColumn(-1, true, false);
}

void CRecordListCtrl::SetRecords(std::unique_ptr<RecordRows> rows) {
  m_records = std::move(rows);
  m_order.resize(m_records ? static_cast<std::size_t>(m_records->Rows()) : 0);
  for (std::size_t row = 0; row < m_order.size(); ++row) m_order[row] = static_cast<int>(row);
  ResetOrder();
  ListView_SetItemCountEx(Window(), static_cast<int>(m_order.size()), LVSICF_NOSCROLL);
}

void CRecordListCtrl::ClearRecords() {
  // The list is emptied before the rows are freed, so it has no items left to ask about.
  ListView_SetItemCountEx(Window(), 0, 0);
  m_records.reset();
  m_order.clear();
  ResetOrder();
}

int CRecordListCtrl::SelectedIndex() const {
  return ListView_GetNextItem(Window(), -1, LVNI_SELECTED);
}

int CRecordListCtrl::RowAt(int index) const {
  if (index < 0 || index >= static_cast<int>(m_order.size())) return -1;
  return m_order[static_cast<std::size_t>(index)];
}

int CRecordListCtrl::SelectedRecordID() const {
  // No selection gives position -1, then row -1, then ID 0. The ID is read from column 0.
  int row = RowAt(SelectedIndex());
  const char* id = row < 0 ? nullptr : m_records->Cell(row, 0);
  return id ? std::atoi(id) : 0;
}

void CRecordListCtrl::DeleteItem(int index) {
  if (RowAt(index) < 0) return;
  // Only the map shrinks: deleting position 1 from 2, 0, 1 leaves 2, 1, and those still name the
  // same rows.
  m_order.erase(m_order.begin() + index);
  ListView_DeleteItem(Window(), index);
}

void CRecordListCtrl::SortByRecordOrder(int column) {
  if (column < 0) return;
  if (column == m_recordColumn) {
    m_recordAscending = !m_recordAscending;
  } else {
    m_recordAscending = true;
    m_recordColumn = column;
  }
  // The list keeps the selection by position, so the row is remembered and looked up after the
  // sort: row 0 selected in 0, 1, 2 is at position 1 once the order is 2, 0, 1.
  int selectedRow = RowAt(SelectedIndex());
  auto cell = [this, column](int row) {
    const char* text = m_records->Cell(row, column);  // nullptr past the last column
    return std::string(text ? text : "");
  };
  // Equal rows keep their previous order.
  std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
    return CompareRows(cell(a), cell(b), m_recordAscending) < 0;
  });
  if (selectedRow >= 0) {
    int moved = static_cast<int>(std::find(m_order.begin(), m_order.end(), selectedRow) -
                                 m_order.begin());
    ListView_SetItemState(Window(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(Window(), moved, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(Window(), moved, FALSE);
  }
  OnColumnClick(column);  // moves the header's triangle
  InvalidateRect(Window(), nullptr, FALSE);
}

void CRecordListCtrl::GetCellText(NMLVDISPINFOW& info) const {
  if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
  // Emptied first so a position without a row shows blank; lstrcpynW below cuts longer text to fit
  // and ends it with a null.
  info.item.pszText[0] = L'\0';
  int row = RowAt(info.item.iItem);
  if (row < 0) return;
  std::wstring text = FromGbk(m_records->Cell(row, info.item.iSubItem));
  lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
}

bool CRecordListCtrl::OnNotify(NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != Window()) return false;
  switch (header.code) {
    case LVN_GETDISPINFOW:
      GetCellText(reinterpret_cast<NMLVDISPINFOW&>(header));
      result = 0;
      return true;
    case LVN_COLUMNCLICK:
      SortByRecordOrder(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
      result = 0;
      return true;
    default:
      return false;  // drawn by the standard list
  }
}
