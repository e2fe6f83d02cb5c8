// Fuel consumption over any fill-ups: one entry per fill-up, every figure
// finite and within the plausible band, the averages too, and only full
// fill-ups carry a figure; the list's figures are the rule's.
#include <cmath>
#include <cstring>

#include "data/FuelConsumption.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<FillUp> fillUps(input.ConsumeIntegralInRange<std::size_t>(0, 64));
  for (FillUp& fill : fillUps) {
    char date[16];
    std::snprintf(date, sizeof(date), "2026-%02d-%02d", input.ConsumeIntegralInRange(1, 3),
                  input.ConsumeIntegralInRange(1, 28));
    fill.date = input.ConsumeBool() ? date : input.ConsumeRandomLengthString(11);
    fill.date.resize(std::strlen(fill.date.c_str()));  // a stored cell ends at its first NUL
    fill.odometer = input.ConsumeBool() ? input.ConsumeIntegralInRange(-10, 100000)
                                        : input.ConsumeIntegral<int>();
    fill.litres = input.ConsumeBool() ? input.ConsumeFloatingPointInRange(0.0, 80.0)
                                      : input.ConsumeFloatingPoint<double>();
    fill.isFull = input.ConsumeBool();
  }
  const Consumption result = ComputeConsumption(fillUps);
  FUZZ_CHECK(result.perFillUp.size() == fillUps.size());
  std::vector<FillUpView> listed;
  for (const FillUp& fill : fillUps)
    listed.push_back({fill.date.c_str(), fill.odometer, fill.litres, fill.isFull});
  FUZZ_CHECK(ConsumptionPerFillUp(listed) == result.perFillUp);
  auto plausible = [](double figure) {
    return std::isfinite(figure) && figure >= kLowestConsumption && figure <= kHighestConsumption;
  };
  std::size_t figures = 0;
  for (std::size_t i = 0; i < fillUps.size(); ++i) {
    if (!result.perFillUp[i]) continue;
    ++figures;
    FUZZ_CHECK(fillUps[i].isFull && fillUps[i].odometer > 0);
    FUZZ_CHECK(plausible(*result.perFillUp[i]));
  }
  FUZZ_CHECK(figures == result.tanks.size());
  for (const ClosedTank& tank : result.tanks) FUZZ_CHECK(tank.kilometres > 0);
  if (const auto average = AverageConsumption(result)) FUZZ_CHECK(plausible(*average));
  if (const auto month = AverageConsumption(result, "2026-02")) FUZZ_CHECK(plausible(*month));
  return 0;
}
