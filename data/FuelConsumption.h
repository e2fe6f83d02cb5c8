#pragma once
// Fuel consumption in litres per 100 km, full tank to full tank, without any
// window. A full fill-up closes a tank: the litres of every fill-up after the
// previous full one, up to and including this one, over the distance between
// the two full fill-ups' readings. The figure belongs to the fill-up that
// closes the tank. No windows.h: the rule reads and tests on its own.
#include <optional>
#include <string>
#include <vector>

struct FillUp {
  std::string date;  // "YYYY-MM-DD" as stored
  int odometer = 0;  // 0 or less: no reading (an empty box is stored as 0)
  double litres = 0;
  bool isFull = true;
};

// Figures outside this band come from a reading typed wrong, not from a car.
constexpr double kLowestConsumption = 1.0;
constexpr double kHighestConsumption = 100.0;

struct ClosedTank {
  std::size_t fillUp = 0;  // index, in the caller's order, of the fill-up that closes it
  std::string date;        // that fill-up's date
  double litres = 0;
  long long kilometres = 0;
  double consumption = 0;  // litres / kilometres * 100
};

struct Consumption {
  // One entry per fill-up, in the caller's order: the figure of the tank it
  // closes, or nullopt ("-").
  std::vector<std::optional<double>> perFillUp;
  // The tanks that got a figure, oldest first.
  std::vector<ClosedTank> tanks;
};

// The fill-ups may come in any order; they are walked by date, then reading.
// No figure for the first full fill-up, for a tank whose distance is 0 or
// less, for a tank holding a fill-up without a reading, or for a figure
// outside [kLowestConsumption, kHighestConsumption].
Consumption ComputeConsumption(const std::vector<FillUp>& fillUps);

// A fill-up read in place from a list's cells: the date stays where the list
// keeps it, which must outlive the view.
struct FillUpView {
  const char* date = "";
  int odometer = 0;
  double litres = 0;
  bool isFull = true;
};

// Only each fill-up's figure, as ComputeConsumption's perFillUp, for a list
// that shows them and needs no tanks.
std::vector<std::optional<double>> ConsumptionPerFillUp(const std::vector<FillUpView>& fillUps);

// Litres of the closed tanks over their distance, per 100 km; only the tanks
// closed in a month when monthPrefix ("YYYY-MM") is given. nullopt when no
// tank counts.
std::optional<double> AverageConsumption(const Consumption& consumption,
                                         const std::string& monthPrefix = {});

// "7.85" ("%.2f"), or "-" for no figure.
std::wstring ConsumptionText(const std::optional<double>& figure);
// The same text as the bytes of a list cell (ASCII, so the same in GBK).
std::string ConsumptionCell(const std::optional<double>& figure);
