#pragma once
// The fuel list's column "油耗": each fill-up's litres per 100 km, worked out
// from the rows the list shows (date, reading, litres) and the few partial
// fills, so the list needs no second read of the whole log.
#include <string>

#include "data/CarDatabase.h"

constexpr int kConsumptionColumn = 6;  // after "花费"

// The IDs of a car's partial fills. Read together with the list
// (CCarDatabase::QueryTogether), it sees the same rows and finds the log's
// pages still in the cache.
std::wstring PartialFillsQuery(int carId);

void AddConsumptionColumn(ResultTable& fuelList, const ResultTable& partialFills);
