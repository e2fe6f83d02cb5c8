#include "data/FuelConsumption.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {
int CompareDates(const std::string& a, const std::string& b) { return a.compare(b); }
int CompareDates(const char* a, const char* b) { return std::strcmp(a, b); }

// Walks the fill-ups by date, then reading, and hands every tank that gets a
// figure to onTank(index of its closing fill-up, litres, kilometres, figure).
template <typename Fill, typename OnTank>
void WalkTanks(const std::vector<Fill>& fillUps, OnTank onTank) {
  std::optional<int> opening;  // reading of the previous full fill-up
  double litres = 0;
  bool unread = false;  // the tank holds a fill-up without a reading
  auto visit = [&](std::size_t index) {
    const Fill& fill = fillUps[index];
    const bool hasReading = fill.odometer > 0;
    if (std::isfinite(fill.litres) && fill.litres > 0) litres += fill.litres;
    if (!hasReading) unread = true;
    if (!fill.isFull) return;

    if (opening && hasReading && !unread) {
      const long long kilometres = static_cast<long long>(fill.odometer) - *opening;
      if (kilometres > 0 && litres > 0) {
        const double figure = litres / static_cast<double>(kilometres) * 100.0;
        if (figure >= kLowestConsumption && figure <= kHighestConsumption)
          onTank(index, litres, kilometres, figure);
      }
    }
    // A full tank without a reading opens nothing: the next tank has no start.
    opening = hasReading ? std::optional<int>(fill.odometer) : std::nullopt;
    litres = 0;
    unread = false;
  };

  // Negative when fill-up a comes before b, positive when after.
  auto order3 = [&](std::size_t a, std::size_t b) {
    const Fill& x = fillUps[a];
    const Fill& y = fillUps[b];
    const int dates = CompareDates(x.date, y.date);
    if (dates != 0) return dates;
    return x.odometer < y.odometer ? -1 : (y.odometer < x.odometer ? 1 : 0);
  };
  // The lists come ordered already, newest or oldest first: then the walk
  // goes one way or the other, with no sort and no order to keep.
  const std::size_t count = fillUps.size();
  bool oldestFirst = true, newestFirst = true;
  for (std::size_t i = 1; i < count && (oldestFirst || newestFirst); ++i) {
    const int step = order3(i - 1, i);
    if (step > 0) oldestFirst = false;
    if (step < 0) newestFirst = false;
  }
  if (oldestFirst) {
    for (std::size_t index = 0; index < count; ++index) visit(index);
  } else if (newestFirst) {
    for (std::size_t index = count; index-- > 0;) visit(index);
  } else {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return order3(a, b) < 0; });
    for (std::size_t index : order) visit(index);
  }
}
}  // namespace

Consumption ComputeConsumption(const std::vector<FillUp>& fillUps) {
  Consumption result;
  result.perFillUp.assign(fillUps.size(), std::nullopt);
  WalkTanks(fillUps, [&](std::size_t index, double litres, long long kilometres, double figure) {
    result.perFillUp[index] = figure;
    result.tanks.push_back({index, fillUps[index].date, litres, kilometres, figure});
  });
  return result;
}

std::vector<std::optional<double>> ConsumptionPerFillUp(const std::vector<FillUpView>& fillUps) {
  std::vector<std::optional<double>> figures(fillUps.size());
  WalkTanks(fillUps, [&](std::size_t index, double, long long, double figure) {
    figures[index] = figure;
  });
  return figures;
}

std::optional<double> AverageConsumption(const Consumption& consumption,
                                         const std::string& monthPrefix) {
  double litres = 0;
  long long kilometres = 0;
  for (const ClosedTank& tank : consumption.tanks) {
    if (!monthPrefix.empty() && tank.date.compare(0, monthPrefix.size(), monthPrefix) != 0)
      continue;
    litres += tank.litres;
    kilometres += tank.kilometres;
  }
  if (kilometres <= 0) return std::nullopt;
  return litres / static_cast<double>(kilometres) * 100.0;
}

std::string ConsumptionCell(const std::optional<double>& figure) {
  if (!figure || !std::isfinite(*figure)) return "-";
  // Exactly what "%.2f" writes, without the C library's formatting machinery:
  // a list of thousands of fill-ups writes one per row.
  char text[400];  // the widest double in "%.2f" is 312 characters
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof(text), *figure, std::chars_format::fixed, 2);
  return end.ec == std::errc() ? std::string(text, end.ptr) : std::string("-");
}

std::wstring ConsumptionText(const std::optional<double>& figure) {
  const std::string cell = ConsumptionCell(figure);
  return std::wstring(cell.begin(), cell.end());  // digits, a sign, a point or "-"
}
