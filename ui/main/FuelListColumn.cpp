#include "ui/main/FuelListColumn.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/FuelConsumption.h"
#include "win/Format.h"

namespace {
// Cells of the fuel list query: ID, date, reading, litres, ...
constexpr int kIdCell = 0, kDateCell = 1, kReadingCell = 2, kLitresCell = 3;
}  // namespace

std::wstring PartialFillsQuery(int carId) {
  return FormatText(L"select ID from FuelLog where CarID=%d and IsFull=0;", carId);
}

void AddConsumptionColumn(ResultTable& fuelList, const ResultTable& partialFills) {
  if (fuelList.Rows() == 0) return;
  std::vector<int> partialIds;
  partialIds.reserve(static_cast<std::size_t>(partialFills.Rows()));
  for (int r = 0; r < partialFills.Rows(); ++r) partialIds.push_back(partialFills.Integer(r, 0));
  std::sort(partialIds.begin(), partialIds.end());

  // The dates stay in the list's own cells; a list of thousands of fill-ups
  // copies none of them.
  std::vector<FillUpView> fillUps(static_cast<std::size_t>(fuelList.Rows()));
  for (int r = 0; r < fuelList.Rows(); ++r) {
    FillUpView& fill = fillUps[static_cast<std::size_t>(r)];
    if (const char* date = fuelList.Cell(r, kDateCell)) fill.date = date;
    fill.odometer = fuelList.Integer(r, kReadingCell);
    fill.litres = fuelList.Number(r, kLitresCell);
    fill.isFull = !std::binary_search(partialIds.begin(), partialIds.end(),
                                      fuelList.Integer(r, kIdCell));
  }
  CellStore cells;
  for (const auto& figure : ConsumptionPerFillUp(fillUps)) cells.Add(ConsumptionCell(figure));
  fuelList.InsertColumn(kConsumptionColumn, L"油耗", std::move(cells));
}
