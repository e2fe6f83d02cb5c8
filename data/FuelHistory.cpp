/*
 * Reads one car's fill-ups from FuelLog and adds the IsFull column to a table without it.
 * LoadFuelHistory names that column in its select, so on such a table EnsureFuelFullColumn must
 * succeed first.
 */
#include "data/FuelHistory.h"

#include <cstdio>

FuelHistory LoadFuelHistory(CCarDatabase& database, int carId) {
  wchar_t sql[128];
  std::swprintf(sql, 128, L"select ID,Date,Odometer,Amount,IsFull from FuelLog where CarID=%d;",
                carId);
  ResultTable table = database.Query(sql);
  FuelHistory history;
  history.ids.reserve(static_cast<std::size_t>(table.Rows()));
  history.fillUps.reserve(static_cast<std::size_t>(table.Rows()));
  for (int r = 0; r < table.Rows(); ++r) {
    history.ids.push_back(table.Integer(r, 0));
    const char* date = table.Cell(r, 1);
    // A missing flag is a full tank, as the column's default says.
    const char* full = table.Cell(r, 4);
    // Pushed in step with ids, so ids[i] belongs to fillUps[i]. A null date becomes "", since a
    // std::string cannot be built from nullptr.
    history.fillUps.push_back(FillUp{date ? date : "", table.Integer(r, 2), table.Number(r, 3),
                                     !full || table.Integer(r, 4) != 0});
  }
  return history;
}

bool EnsureFuelFullColumn(CCarDatabase& database) {
  ResultTable columns = database.Query(L"pragma table_info(FuelLog);");
  for (int r = 0; r < columns.Rows(); ++r)
    if (columns.Text(r, 1) == L"IsFull") return true;
  if (columns.Rows() == 0) return false;  // no FuelLog table: nothing to add to
  // Rows already stored read as 1, a full tank.
  return database.Execute(L"alter table FuelLog add column IsFull integer default 1;");
}
