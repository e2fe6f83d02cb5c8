#pragma once
// Draws a chart control's state: title, value axis, bars with their labels,
// row labels and legend; lays out the plot area and keeps it in the state.
#include <windows.h>

#include "ui/controls/ChartState.h"

// The value axis drawn: the set range, or 0 to a round number above the
// tallest bar when the axis is automatic.
struct ChartAxis {
  double min;
  double max;
  int divisions;
};
ChartAxis ValueAxis(const ChartState& state);

void PaintChart(ChartState& state, HDC dc, const RECT& client);
