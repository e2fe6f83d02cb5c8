#pragma once
// Thin calls on a report-style list view, each one or two messages: columns,
// rows of texts with a number kept beside each row (its record's key), the
// selection.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <vector>

// Inserts a column at index; format is LVCFMT_LEFT, LVCFMT_RIGHT, ...
void ListInsertColumn(HWND list, int index, const std::wstring& caption, int width,
                      int format = LVCFMT_LEFT);
// Rows are selected whole, not by their first cell.
void ListSelectFullRows(HWND list);
void ListClear(HWND list);
// Inserts a row at index with its cells (the first is the item's own text)
// and its number; the row's index, or -1 when it could not be inserted.
int ListInsertRow(HWND list, int index, const std::vector<std::wstring>& cells, LPARAM data);
// The first selected row from the top, or -1.
int ListSelection(HWND list);
int ListSelectedCount(HWND list);
// The number kept beside a row; none when there is no such row.
LPARAM ListRowData(HWND list, int row, LPARAM none);
