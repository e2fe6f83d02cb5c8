#pragma once
// The rows the record list shows, in the order they came: cells of GBK text
// as they are stored, the first cell of a row its record's ID. The list keeps
// the rows and draws them on demand, so they stay wherever the caller has
// them (a query's table) instead of being copied into the list.
class RecordRows {
 public:
  virtual ~RecordRows() = default;
  virtual int Rows() const = 0;
  // The GBK bytes of a cell, or nullptr for an empty (NULL) or absent cell.
  virtual const char* Cell(int row, int column) const = 0;
};
