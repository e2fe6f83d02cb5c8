#pragma once
// A car's fill-ups as the consumption rule reads them, and the column that
// tells a full tank from a partial fill.
#include <string>
#include <vector>

#include "data/CarDatabase.h"
#include "data/FuelConsumption.h"

struct FuelHistory {
  std::vector<int> ids;  // FuelLog.ID of each fill-up, same order
  std::vector<FillUp> fillUps;
};

FuelHistory LoadFuelHistory(CCarDatabase& database, int carId);

// FuelLog.IsFull (1 full tank, 0 partial fill), added with its default of 1
// to a database made before it existed, so every fill-up stored until then
// counts as a full tank. False when the column is missing and could not be added.
bool EnsureFuelFullColumn(CCarDatabase& database);
