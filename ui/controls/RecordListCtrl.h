#pragma once
// The main window's record list: a virtual list (the rows stay with the
// caller's RecordRows and are drawn on demand, so thousands of records show at once)
// with the drawn header. A click on a column caption orders the rows by the
// record order (CompareRows: first click ascending, then alternating) and then
// runs the header's own column-click step, so the triangle points down while
// the rows ascend.
#include <memory>
#include <vector>

#include "ui/controls/MyListCtrl.h"
#include "ui/controls/RecordRows.h"

class CRecordListCtrl : public CMyListCtrl {
 public:
  // Shows the rows of a query in result order; the caller has made the
  // columns. The record order and the header's arrow start afresh.
  void SetRecords(std::unique_ptr<RecordRows> rows);
  void ClearRecords();

  int SelectedIndex() const;  // display position of the selected row, or -1
  // The ID (first cell) of the selected row's record; 0 when none.
  int SelectedRecordID() const;
  // Removes the row at a display position.
  void DeleteItem(int index);
  // The result row shown at a display position, or -1.
  int RowAt(int index) const;

  // Orders the rows by column, flipping the direction when it already is the
  // order column; the selection stays with its record.
  void SortByRecordOrder(int column);

  // Cell texts of the virtual list and the column click.
  bool OnNotify(NMHDR& header, LRESULT& result) override;

 private:
  void GetCellText(NMLVDISPINFOW& info) const;
  void ResetOrder();

  // Read only through m_order's rows, which are none while it is null.
  std::unique_ptr<RecordRows> m_records;
  std::vector<int> m_order;  // display position -> result row
  bool m_recordAscending = true;
  int m_recordColumn = -1;  // none
};
