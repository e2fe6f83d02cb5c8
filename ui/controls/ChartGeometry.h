#pragma once
// Where the chart control puts its bars and axis labels, without any window:
// bar heights on the value axis, the bars of one group side by side, which
// divisions of the value axis carry a label, and the texts of the labels.
#include <string>
#include <vector>

// Pixels of a bar for value on a value axis from axisMin to axisMax drawn
// over plotHeight pixels. A value beyond the axis is cut at its end; a value
// above the minimum keeps at least one pixel, so that it never looks like 0.
int BarHeight(double value, double axisMin, double axisMax, int plotHeight);

// True when the bar of value is cut at the top of the axis.
bool IsClipped(double value, double axisMax);

// Pixel columns [left, right) of one bar.
struct BarSpan {
  int left = 0;
  int right = 0;
};

// The bars of one group, in column order, side by side with a gap between
// them, the group centred between plotLeft and plotRight.
std::vector<BarSpan> GroupBarSpans(int columns, int plotLeft, int plotRight);

// Every how many major divisions the value axis gets a label and a grid line,
// so that labels are at least minSpacing pixels apart: the smallest of 1, 2,
// 5, 10, 20, 25, 50, 100 ... that divides the divisions evenly (the top of the
// axis always gets its label) and keeps them apart; all divisions at worst.
int DivisionsPerLabel(int majorDivisions, int plotHeight, int minSpacing);

// The top of an automatic value axis: 1, 2 or 5 times a power of ten, at
// least the largest value; 1 when there is nothing above 0.
double AutomaticMaximum(double largestValue);

// The text of a value-axis label ("20000") and of a bar's value label, with
// or without the two decimals of money ("1234.50", "1235").
std::wstring AxisLabelText(double value);
std::wstring ValueLabelText(double value, bool withDecimals);
