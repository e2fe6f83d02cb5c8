#pragma once
// A report-style list whose column header is a CMyHeaderCtrl, and whose
// column click turns into a new sort state and a sort of its rows: the first
// click on a column sorts descending, later clicks alternate, another column
// starts again.
//
// A dialog attaches it to the list view of its template in OnInit:
//   m_parts.Attach(Item(IDC_..._LIST));
// and forwards that list's notifications from OnNotify:
//   LRESULT result = 0;
//   if (header.idFrom == IDC_..._LIST && m_parts.OnNotify(header, result)) return result;
#include <windows.h>
#include <commctrl.h>

#include "ui/controls/MyHeaderCtrl.h"

class CMyListCtrl {
 public:
  CMyListCtrl() = default;
  virtual ~CMyListCtrl() = default;
  CMyListCtrl(const CMyListCtrl&) = delete;
  CMyListCtrl& operator=(const CMyListCtrl&) = delete;

  // Takes over a list view made by a dialog template; false when the window
  // is no report list with a header.
  bool Attach(HWND list);
  // Makes a list view as a child of parent and takes it over.
  bool Create(HWND parent, int id, const RECT& rect, DWORD style);
  HWND Window() const { return m_list; }

  virtual CMyHeaderCtrl& GetHeaderCtrl() { return m_header; }

  // Sets the header's state and sorts the rows by OnCompareItems, with the
  // wait cursor shown meanwhile.
  void Sort(int column, bool ascending, bool add);
  // The column-click step: the new direction from the header's state.
  void OnColumnClick(int column);
  int SortedColumn() const { return m_sortedColumn; }
  bool SortedAscending() const { return m_ascending; }

  // Off: changes to rows and columns are not shown. On: the list is painted
  // again as a whole; a hidden list stays hidden.
  void SetRedraw(bool on);

  // The parent hands over the notifications of this list; true when handled
  // (result is then the answer).
  virtual bool OnNotify(NMHDR& header, LRESULT& result);

 protected:
  // Negative, 0 or positive for two rows' item data; the base keeps the
  // order (every pair equal).
  virtual int OnCompareItems(LPARAM first, LPARAM second, int column);
  // The colours of one cell; the base gives the list's own.
  virtual COLORREF CellTextColor(int row, int column);
  virtual COLORREF CellBackColor(int row, int column);
  // Puts the header object on the list's own header window.
  virtual bool InitHeader();

 private:
  static int CALLBACK CompareCallback(LPARAM first, LPARAM second, LPARAM self);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);

  HWND m_list = nullptr;
  CMyHeaderCtrl m_header;
  int m_sortedColumn = -1;
  bool m_ascending = true;
  bool m_shownBeforeRedrawOff = true;
};
