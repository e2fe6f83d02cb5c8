#pragma once
// What a chart window holds; made with the window and freed with it. The
// control keeps it, the painter draws from it.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/controls/MSChart.h"
#include "win/Gdi.h"

struct ChartState {
  std::wstring title;
  bool legend = false;
  ChartFill fill = ChartFill::Solid;
  COLORREF backdrop = RGB(255, 255, 255);

  bool valueAuto = true;
  double valueMin = 0;
  double valueMax = 100;
  int majorDivisions = 10;
  std::wstring valueTitle;

  // Kept as set, nothing drawn depends on them yet: major divisions are drawn
  // at most as ticks, never split further.
  int minorDivisions = 1;
  bool categoryAuto = true;
  int divisionsPerLabel = 1;
  int divisionsPerTick = 1;
  std::wstring categoryTitle;

  int row = 1;
  int column = 1;
  std::vector<std::wstring> labels{std::wstring()};  // per column
  std::vector<ChartLabelPosition> labelPositions{ChartLabelPosition::None};
  std::vector<std::vector<double>> data{std::vector<double>(1, 0.0)};  // [row][column]
  std::vector<std::wstring> rowLabels{std::wstring()};  // per row, under the category axis

  HFONT givenFont = nullptr;  // from WM_SETFONT, owned by the dialog
  GdiFont font;
  GdiFont titleFont;
  GdiFont smallFont;  // value labels too wide for the normal one
  RECT plot = {0, 0, 0, 0};

  int Rows() const { return static_cast<int>(data.size()); }
  int Columns() const { return static_cast<int>(labels.size()); }
  bool HasRowLabels() const {
    return std::any_of(rowLabels.begin(), rowLabels.end(),
                       [](const std::wstring& label) { return !label.empty(); });
  }
};
