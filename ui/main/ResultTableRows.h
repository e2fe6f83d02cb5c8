#pragma once
// A query's result table as the rows of the record list.
#include <utility>

#include "data/CarDatabase.h"
#include "ui/controls/RecordRows.h"

class ResultTableRows : public RecordRows {
 public:
  explicit ResultTableRows(ResultTable table) : m_table(std::move(table)) {}
  int Rows() const override { return m_table.Rows(); }
  const char* Cell(int row, int column) const override { return m_table.Cell(row, column); }

 private:
  ResultTable m_table;
};
