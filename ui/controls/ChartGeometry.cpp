#include "ui/controls/ChartGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "win/NumberText.h"

int BarHeight(double value, double axisMin, double axisMax, int plotHeight) {
  if (!(axisMax > axisMin) || plotHeight <= 0 || !(value > axisMin)) return 0;
  double shown = std::min(value, axisMax);
  int height = static_cast<int>(std::lround((shown - axisMin) / (axisMax - axisMin) * plotHeight));
  return std::clamp(height, 1, plotHeight);
}

bool IsClipped(double value, double axisMax) { return value > axisMax; }

std::vector<BarSpan> GroupBarSpans(int columns, int plotLeft, int plotRight) {
  std::vector<BarSpan> spans;
  int width = plotRight - plotLeft;
  if (columns <= 0 || width <= 0) return spans;
  // The group takes nine tenths of the plot; each bar three quarters of
  // its slot, the rest is the gap between neighbours.
  double group = width * 0.9;
  double slot = group / columns;
  double first = plotLeft + (width - group) / 2.0;
  double bar = std::max(1.0, slot * 0.75);
  for (int c = 0; c < columns; ++c) {
    double centre = first + slot * (c + 0.5);
    BarSpan span;
    span.left = static_cast<int>(std::lround(centre - bar / 2.0));
    span.right = std::max(span.left + 1, static_cast<int>(std::lround(centre + bar / 2.0)));
    spans.push_back(span);
  }
  return spans;
}

int DivisionsPerLabel(int majorDivisions, int plotHeight, int minSpacing) {
  if (majorDivisions <= 1 || plotHeight <= 0) return 1;
  // 1, 2, 2.5 and 5 times a power of ten, whole numbers only; counted in
  // 64 bits, as ten times the largest scale is past the int range.
  for (long long scale = 1; scale <= majorDivisions; scale *= 10) {
    for (long long tenths : {10, 20, 25, 50}) {
      if (tenths * scale % 10 != 0) continue;
      long long n = tenths * scale / 10;
      if (n > majorDivisions || majorDivisions % n != 0) continue;
      if (static_cast<double>(plotHeight) * static_cast<double>(n) / majorDivisions >= minSpacing)
        return static_cast<int>(n);
    }
  }
  return majorDivisions;
}

double AutomaticMaximum(double largestValue) {
  if (!(largestValue > 0)) return 1;
  if (!std::isfinite(largestValue)) return DBL_MAX;
  double power = std::pow(10.0, std::floor(std::log10(largestValue)));
  // The power can be 0 below the smallest normal numbers and the next step
  // infinite near the largest: the first candidate that is a finite number
  // at least as large counts, else the value itself.
  for (double candidate : {power, 2 * power, 5 * power, 10 * power, 20 * power})
    if (candidate >= largestValue && std::isfinite(candidate)) return candidate;
  return largestValue;
}

std::wstring AxisLabelText(double value) { return FormatFixed(value, 0); }

std::wstring ValueLabelText(double value, bool withDecimals) {
  return FormatFixed(value, withDecimals ? 2 : 0);
}
