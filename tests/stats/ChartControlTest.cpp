/*
 * Checks the chart in two layers. The geometry tests call plain functions that turn values and
 * sizes into bar heights, label steps, axis maxima, texts and bar positions, mostly from tables of
 * cases. The control tests build a ChartPicture, which sets up a real chart window, has it draw
 * once into a memory bitmap and keeps the plot rectangle. They then look for bars, labels and
 * legend marks by reading pixels, with CMSChart::SeriesColour telling the bars apart.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <set>
#include <vector>

#include "ui/controls/ChartGeometry.h"
#include "ui/controls/MSChart.h"

// The height is the value's share of the axis times the plot height, rounded and kept inside the
// plot: 12345 of 100000 on 200 pixels is 24.69, so 25. A positive value that would round to
// nothing still gets a pixel, as 30 does with 0.06. With min equal to max there is no span to
// divide by, and the result is 0.
TEST(ChartGeometryTest, BarHeightOnTheValueAxis) {
  struct Case {
    const char* name;
    double value, min, max;
    int plotHeight;
    int height;
  };
  const Case cases[] = {
      {"zero", 0, 0, 100000, 200, 0},
      {"half the axis", 50000, 0, 100000, 200, 100},
      {"the top of the axis", 100000, 0, 100000, 200, 200},
      {"beyond the axis: cut at its top", 150000, 0, 100000, 200, 200},
      {"below the axis", -500, 0, 100000, 200, 0},
      {"a small amount still shows", 30, 0, 100000, 200, 1},
      {"rounded to the nearest pixel", 12345, 0, 100000, 200, 25},
      {"an axis that does not start at 0", 150, 100, 200, 100, 50},
      {"an empty axis draws nothing", 5, 10, 10, 200, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarHeight(c.value, c.min, c.max, c.plotHeight), c.height) << c.name;
}

// The step has to divide the division count, so that labels land on both ends of the axis. 100
// divisions on 200 pixels are 2 pixels each, so a spacing of 28 needs 14 divisions, and the next
// accepted step is 20. On 1000 pixels the answer is 5 although 4 also divides 100 and has room.
// When no smaller step fits, the whole axis is one step, as with 7.
TEST(ChartGeometryTest, ValueAxisLabelsKeepApart) {
  struct Case {
    const char* name;
    int divisions, plotHeight, minSpacing;
    int every;
  };
  const Case cases[] = {
      {"100 divisions on a small plot: every 20000 of 100000", 100, 200, 28, 20},
      {"100 divisions on a tall plot", 100, 1000, 28, 5},
      {"room for every division", 10, 400, 28, 1},
      {"25 divides 100", 100, 120, 28, 25},
      {"no room at all: only the ends", 100, 20, 28, 100},
      {"divisions with no round divisor", 7, 50, 28, 7},
      // Ten times the largest scale is past the int range.
      {"the most divisions an int holds", INT_MAX, 200, 28, INT_MAX},
      {"two thousand million divisions on a tall plot", 2000000000, 2000000000, 1, 1},
      {"two thousand million divisions on a small plot", 2000000000, 200, 28, 500000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DivisionsPerLabel(c.divisions, c.plotHeight, c.minSpacing), c.every) << c.name;
}

// The maximum is the first 1, 2 or 5 times a power of ten that is not below the largest value: 12
// goes to 20, 101 to 200, and 100 stays. An axis with nothing on it ends at 1.
TEST(ChartGeometryTest, AutomaticAxisReachesJustAboveTheLargestValue) {
  const std::pair<double, double> cases[] = {{0, 1},     {3, 5},     {12, 20},
                                             {100, 100}, {101, 200}, {45000, 50000}};
  for (auto [largest, maximum] : cases) EXPECT_EQ(AutomaticMaximum(largest), maximum) << largest;
}

// At the ends of the double range the next round step may not exist. After 1.5e308 it would be
// 2e308, past DBL_MAX, so the value itself becomes the maximum. Infinity comes down to DBL_MAX;
// NaN and negative values give 1, as 0 does.
TEST(ChartGeometryTest, AutomaticAxisIsAFiniteNumberAtLeastTheLargestValue) {
  struct Case {
    const char* name;
    double largest;
    double maximum;
  };
  const Case cases[] = {
      {"the smallest number above 0", 4.9406564584124654e-324, 4.9406564584124654e-324},
      {"below the normal numbers", 3e-320, 5e-320},
      {"one step short of the largest power", 1.5e308, 1.5e308},
      {"the largest number", DBL_MAX, DBL_MAX},
      {"infinity", INFINITY, DBL_MAX},
      {"not a number", NAN, 1},
      {"below 0", -5, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(AutomaticMaximum(c.largest), c.maximum) << c.name;
}

TEST(ChartGeometryTest, LabelTextsAreWholeForAnyValue) {
  // A label of 64 digits and more once ran past its buffer.
  for (double value : {1e63, -1e63, 1e64, 1e300, DBL_MAX, -DBL_MAX}) {
    std::wstring axis = AxisLabelText(value);
    EXPECT_EQ(std::wcstod(axis.c_str(), nullptr), value) << value;
    for (bool decimals : {false, true}) {
      std::wstring label = ValueLabelText(value, decimals);
      EXPECT_EQ(std::wcstod(label.c_str(), nullptr), value) << value;
      EXPECT_EQ(label.find(L'.') != std::wstring::npos, decimals) << value;
    }
  }
  EXPECT_EQ(ValueLabelText(1234.5, true), L"1234.50");
  EXPECT_EQ(ValueLabelText(1234.5, false), L"1234");
}

TEST(ChartGeometryTest, BarsOfAGroupStandSideBySideInsideThePlot) {
  for (int width : {60, 300, 457}) {
    std::vector<BarSpan> spans = GroupBarSpans(5, 40, 40 + width);
    ASSERT_EQ(spans.size(), 5u);
    int barWidth = spans[0].right - spans[0].left;
    EXPECT_GT(barWidth, 0) << width;
    EXPECT_LE(40, spans.front().left) << width;
    EXPECT_LE(spans.back().right, 40 + width) << width;
    // Centred: the room left and right of the group differs by a pixel at most.
    EXPECT_LE(std::abs((spans.front().left - 40) - (40 + width - spans.back().right)), 1) << width;
    for (std::size_t i = 1; i < spans.size(); ++i) {
      EXPECT_LT(spans[i - 1].right, spans[i].left) << "a gap between bars, width " << width;
      EXPECT_LE(std::abs(spans[i].right - spans[i].left - barWidth), 1) << width;
    }
  }
}

namespace {
// A chart set up as the chart window does it, drawn into a bitmap.
class ChartPicture {
 public:
  // The window is a popup that is not shown, so the picture comes from the WM_PRINTCLIENT below.
  // The axis is fixed at 0 to 100000, which lets the tests work out bar heights from the values
  // alone.
  ChartPicture(int width, int height, const std::vector<double>& values) : m_width(width) {
    RegisterChartControl();
    m_window = CreateWindowExW(0, kChartClassName, L"", WS_POPUP, 0, 0, width, height, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    CMSChart chart(m_window);
    chart.SetShowLegend(true);
    chart.SetBackdropFill(ChartFill::Solid, RGB(255, 255, 255));
    chart.SetValueAxisMaximum(100000);
    chart.SetValueAxisMinimum(0);
    chart.SetValueAxisDivisions(100, 1);
    chart.SetValueAxisTitle(L"金额/元");
    chart.SetCategoryAxisTitle(L"日期");
    chart.SetColumnCount(static_cast<int>(values.size()));
    chart.SetRowCount(1);
    for (int c = 1; c <= static_cast<int>(values.size()); ++c) {
      chart.SetColumn(c);
      chart.SetColumnLabel(L"图例" + std::to_wstring(c));
      chart.SetValueLabelPosition(c, ChartLabelPosition::Above);
      chart.SetData(1, c, values[static_cast<std::size_t>(c - 1)]);
    }
    BITMAPINFO info = {};
    // The negative height makes the bitmap top-down, so row 0 is the top one, and 32 bits per
    // pixel leave no padding between rows. At() relies on both for its index.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_previous = SelectObject(m_dc, m_bitmap);
    m_pixels = static_cast<const DWORD*>(bits);
    SendMessageW(m_window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_dc), PRF_CLIENT);
    // GDI may hold drawing calls back in a batch; the flush makes sure they have reached the
    // bitmap before its memory is read directly.
    GdiFlush();
    m_plot = chart.PlotArea();
  }
  ~ChartPicture() {
    // The bitmap has to leave the device context before it can be deleted. Its pixel memory goes
    // with it, so m_pixels is valid no longer than this object.
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    DestroyWindow(m_window);
  }

  // The bitmap keeps blue in the lowest byte, a COLORREF keeps red there, so the bytes are swapped
  // before comparing. The caller must keep x and y inside the bitmap.
  COLORREF At(int x, int y) const {
    DWORD p = m_pixels[y * m_width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  const RECT& Plot() const { return m_plot; }
  HWND Window() const { return m_window; }

  // The pixel columns of the plot's bottom row that have the colour.
  std::vector<int> ColumnsOf(COLORREF colour) const {
    std::vector<int> xs;
    for (int x = m_plot.left; x < m_plot.right; ++x)
      if (At(x, m_plot.bottom - 1) == colour) xs.push_back(x);
    return xs;
  }
  // How far up from the axis the colour reaches in pixel column x.
  int HeightAt(int x, COLORREF colour) const {
    // The search runs down from the top of the picture and stops at the first match, so a gap
    // lower in the bar does not shorten the result: bottom 250 and a match at row 150 give 100.
    for (int y = 0; y < m_plot.bottom; ++y)
      if (At(x, y) == colour) return m_plot.bottom - y;
    return 0;
  }
  // Text is dark; the grid lines are light.
  bool Inked(int left, int right, int top, int bottom) const {
    for (int y = std::max(0, top); y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        COLORREF p = At(x, y);
        // Dark means an average channel value below 160: black sums to 0, while a light grey of
        // 192 sums to 576, above the limit of 480.
        if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 160) return true;
      }
    return false;
  }

 private:
  int m_width;
  HWND m_window = nullptr;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
  const DWORD* m_pixels = nullptr;
  RECT m_plot = {0, 0, 0, 0};
};
}  // namespace

TEST(ChartControlTest, BarsStandAsHighAsTheirValues) {
  const std::vector<double> values = {25000, 50000, 0, 100000, 150000};
  for (auto [width, height] : {std::pair{460, 290}, std::pair{700, 420}}) {
    ChartPicture picture(width, height, values);
    const RECT& plot = picture.Plot();
    int plotHeight = plot.bottom - plot.top;
    ASSERT_GT(plotHeight, 100) << "the plot takes most of the chart, " << width;
    ASSERT_GT(plot.right - plot.left, width / 2);
    EXPECT_EQ(picture.At(1, 1), RGB(255, 255, 255)) << "white backdrop";

    for (int c = 1; c <= 5; ++c) {
      COLORREF colour = CMSChart::SeriesColour(c);
      double value = values[static_cast<std::size_t>(c - 1)];
      std::vector<int> xs = picture.ColumnsOf(colour);
      if (value == 0) {
        EXPECT_TRUE(xs.empty()) << "a zero amount has no bar, column " << c;
        continue;
      }
      ASSERT_FALSE(xs.empty()) << "no bar for column " << c << " at " << width;
      int centre = (xs.front() + xs.back()) / 2;
      // A value past the axis counts as 100000, so 150000 is expected at the full plot height. On
      // a plot 210 pixels high, 25000 gives 52.5 and rounds to 53.
      int expected = static_cast<int>(std::lround(std::min(value, 100000.0) / 100000 * plotHeight));
      EXPECT_NEAR(picture.HeightAt(centre, colour), expected, 1)
          << "column " << c << " with " << value << " at " << width;
      int top = plot.bottom - expected;
      // The strip leaves out the row just above the expected top, because the bar may be a pixel
      // taller and would then count as ink.
      EXPECT_TRUE(picture.Inked(xs.front(), xs.back() + 1, top - 20, top - 1))
          << "the value label stands above the bar of column " << c;
    }
    // The cut bar shows that it goes beyond the axis: the backdrop crosses it near its top.
    std::vector<int> cut = picture.ColumnsOf(CMSChart::SeriesColour(5));
    int centre = (cut.front() + cut.back()) / 2;
    bool crossed = false;
    for (int y = plot.top; y < plot.top + 20; ++y)
      crossed = crossed || picture.At(centre, y) == RGB(255, 255, 255);
    EXPECT_TRUE(crossed) << "the clipped bar carries its cut";
  }
}

TEST(ChartControlTest, LegendShowsFiveDistinctColours) {
  ChartPicture picture(460, 290, {1, 1, 1, 1, 1});
  std::set<COLORREF> colours;
  for (int c = 1; c <= 5; ++c) {
    COLORREF colour = CMSChart::SeriesColour(c);
    colours.insert(colour);
    bool marked = false;
    for (int y = 0; y < 290 && !marked; ++y)
      for (int x = picture.Plot().right; x < 460 && !marked; ++x)
        marked = picture.At(x, y) == colour;
    EXPECT_TRUE(marked) << "legend mark of column " << c << " right of the plot";
  }
  EXPECT_EQ(colours.size(), 5u);
}

TEST(ChartControlTest, ValueLabelsOfLargeAmountsKeepApart) {
  // Years of records: every amount is far beyond the axis, all labels in one row.
  const std::vector<double> values = {822500, 8822500, 3959289, 880000, 82345678};
  for (auto [width, height] : {std::pair{460, 290}, std::pair{400, 260}}) {
    ChartPicture picture(width, height, values);
    const RECT& plot = picture.Plot();
    std::vector<int> centres;
    for (int c = 1; c <= 5; ++c) {
      std::vector<int> xs = picture.ColumnsOf(CMSChart::SeriesColour(c));
      ASSERT_FALSE(xs.empty()) << "column " << c;
      centres.push_back((xs.front() + xs.back()) / 2);
    }
    // Digits of one label stand a pixel or two apart; labels at least four.
    for (std::size_t c = 1; c < centres.size(); ++c) {
      // blank counts the columns without ink since the last inked one, and widest keeps the
      // longest such run: ink, 2 blank, ink, 5 blank gives 5. Going from one bar's centre to the
      // next crosses the gap between their two labels.
      int blank = 0, widest = 0;
      for (int x = centres[c - 1] + 1; x < centres[c]; ++x) {
        blank = picture.Inked(x, x + 1, plot.top - 20, plot.top - 1) ? 0 : blank + 1;
        widest = std::max(widest, blank);
      }
      EXPECT_GE(widest, 4) << "the labels of columns " << c << " and " << c + 1
                       << " run together at width " << width;
    }
  }
}

TEST(ChartControlTest, LegendReadsAsTheWindowText) {
  ChartPicture picture(460, 290, {1, 2, 3});
  wchar_t text[64] = {};
  // Three texts of 3 characters and two line breaks of 2 make 13, which has to match the length
  // reported separately.
  int length = GetWindowTextW(picture.Window(), text, 64);
  EXPECT_STREQ(text, L"图例1\r\n图例2\r\n图例3") << "what a screen reader gets from the chart";
  EXPECT_EQ(length, GetWindowTextLengthW(picture.Window()));
  wchar_t shortBuffer[4] = {};
  GetWindowTextW(picture.Window(), shortBuffer, 4);
  EXPECT_STREQ(shortBuffer, L"图例1") << "a short buffer gets the beginning, terminated";
}
