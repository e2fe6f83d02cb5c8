#include "ui/controls/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
  // 1, 2, 2.5 and 5 times a power of ten, whole numbers only.
  for (int scale = 1; scale <= majorDivisions; scale *= 10) {
    for (int tenths : {10, 20, 25, 50}) {
      if (tenths * scale % 10 != 0) continue;
      int n = tenths * scale / 10;
      if (majorDivisions % n != 0) continue;
      if (static_cast<double>(plotHeight) * n / majorDivisions >= minSpacing) return n;
    }
  }
  return majorDivisions;
}

double AutomaticMaximum(double largestValue) {
  if (!(largestValue > 0)) return 1;
  double power = std::pow(10.0, std::floor(std::log10(largestValue)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= largestValue) return factor * power;
  return 10.0 * power;
}

std::wstring AxisLabelText(double value) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%.0f", value);
  return text;
}

std::wstring ValueLabelText(double value, bool withDecimals) {
  wchar_t text[64];
  std::swprintf(text, 64, withDecimals ? L"%.2f" : L"%.0f", value);
  return text;
}
