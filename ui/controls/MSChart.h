#pragma once
// Motavo's chart control: bars grouped by data row, one colour per data
// column, a legend with the column labels, value labels above the bars, a
// value axis and a category axis with their titles. Drawn with GDI off screen
// and copied to the window in one piece.
//
// The window keeps its own state (made at creation, freed with the window);
// dialogs create it from their templates by its class name. CMSChart is a
// handle on such a window that does not own it: the dialog sets the chart up
// through it and asks for a redraw.
#include <windows.h>

#include <string>

constexpr wchar_t kChartClassName[] = L"MotavoChart";

struct ChartState;

// Registers the window class in this program; later calls do nothing.
bool RegisterChartControl();

enum class ChartFill { None, Solid };
enum class ChartLabelPosition { None, Above };

class CMSChart {
 public:
  CMSChart() = default;
  explicit CMSChart(HWND window) : m_window(window) {}
  void Attach(HWND window) { m_window = window; }
  HWND Window() const { return m_window; }

  void SetTitleText(const std::wstring& text);
  void SetShowLegend(bool show);
  // The fill behind everything; None leaves the dialog's face colour.
  void SetBackdropFill(ChartFill style, COLORREF colour);

  // Value axis (Y). Automatic scaling reaches just above the largest value;
  // setting the minimum or the maximum turns it off.
  void SetValueAxisAuto(bool automatic);
  void SetValueAxisMinimum(double value);
  void SetValueAxisMaximum(double value);
  void SetValueAxisDivisions(int major, int minor);
  void SetValueAxisTitle(const std::wstring& text);

  // Category axis (X): one category per data row.
  void SetCategoryAxisAuto(bool automatic);
  void SetCategoryAxisDivisions(int perLabel, int perTick);
  void SetCategoryAxisTitle(const std::wstring& text);

  // The data grid: rows and columns count from 1. Changing a count keeps the
  // values that still fit.
  void SetRowCount(int count);
  void SetColumnCount(int count);
  void SetRow(int row);
  void SetColumn(int column);
  void SetColumnLabel(const std::wstring& text);  // of the current column
  void SetRowLabel(const std::wstring& text);     // of the current row, under its group
  void SetData(int row, int column, double value);
  // Where the value labels of all points of a column are drawn.
  void SetValueLabelPosition(int column, ChartLabelPosition position);

  // A chart without input ignores the mouse and the keyboard.
  void EnableInput(bool enable);
  // Draws the chart again with what was set.
  void Refresh();

  // What the chart holds and where it drew last, for tests and tools.
  int RowCount() const;
  int ColumnCount() const;
  std::wstring ColumnLabel(int column) const;
  std::wstring RowLabel(int row) const;
  double Data(int row, int column) const;
  RECT PlotArea() const;  // client pixels inside the axes
  double ValueAxisMaximum() const;  // the top of the value axis as drawn

  // The colour of a column's bars and legend mark (columns from 1).
  static COLORREF SeriesColour(int column);

 private:
  ChartState* StateOf() const;  // nullptr unless the window is a chart
  HWND m_window = nullptr;
};
