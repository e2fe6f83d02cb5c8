#include "ui/main/FuelListColumn.h"

#include <cstdio>
#include <utility>
#include <unordered_set>

#include "data/FuelConsumption.h"

namespace {
// Cells of the fuel list query: ID, date, reading, litres, ...
constexpr int kIdCell = 0, kDateCell = 1, kReadingCell = 2, kLitresCell = 3;
}  // namespace

void AddConsumptionColumn(ResultTable& fuelList, CCarDatabase& database, int carId) {
  if (fuelList.Rows() == 0) return;
  wchar_t sql[96];
  std::swprintf(sql, 96, L"select ID from FuelLog where CarID=%d and IsFull=0;", carId);
  ResultTable partial = database.Query(sql);
  std::unordered_set<int> partialIds;
  for (int r = 0; r < partial.Rows(); ++r) partialIds.insert(partial.Integer(r, 0));

  std::vector<FillUp> fillUps;
  fillUps.reserve(static_cast<std::size_t>(fuelList.Rows()));
  for (int r = 0; r < fuelList.Rows(); ++r) {
    const char* date = fuelList.Cell(r, kDateCell);
    fillUps.push_back(FillUp{date ? date : "", fuelList.Integer(r, kReadingCell),
                             fuelList.Number(r, kLitresCell),
                             partialIds.count(fuelList.Integer(r, kIdCell)) == 0});
  }
  Consumption consumption = ComputeConsumption(fillUps);
  std::vector<std::string> cells;
  cells.reserve(fillUps.size());
  for (const auto& figure : consumption.perFillUp) {
    const std::wstring text = ConsumptionText(figure);
    cells.emplace_back(text.begin(), text.end());  // digits, a point or "-": the same in GBK
  }
  fuelList.InsertColumn(kConsumptionColumn, L"油耗", std::move(cells));
}
