#pragma once
// The fuel list's column "油耗": each fill-up's litres per 100 km, worked out
// from the rows the list shows (date, reading, litres) and the few partial
// fills, so the list needs no second read of the whole log.
#include "data/CarDatabase.h"

constexpr int kConsumptionColumn = 6;  // after "花费"

void AddConsumptionColumn(ResultTable& fuelList, CCarDatabase& database, int carId);
