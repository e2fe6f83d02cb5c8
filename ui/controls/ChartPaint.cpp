/*
 * Paints the whole chart in one pass and works out its layout on the way. PaintChart starts with
 * the full client area and lets the title, legend, axis titles and labels each take a strip from
 * it; what remains becomes state.plot. The axis, bar and legend helpers read state.plot, so they
 * can run only after that layout. Bars, grid lines and value labels all get their height from
 * BarHeight, which keeps them on the same pixel rows. The fonts are made on the first paint and
 * stay in the state for later ones.
 */
#include "ui/controls/ChartPaint.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "ui/controls/ChartGeometry.h"

// The search starts at 0, so negative values never widen an automatic axis. A largest value of
// 1300 gives an axis from 0 to 2000, and data without anything above 0 gives 0 to 1. Divisions are
// at least 1 because PaintValueAxis divides by them. A set range is passed on as it is.
ChartAxis ValueAxis(const ChartState& state) {
  ChartAxis axis = {state.valueMin, state.valueMax, std::max(1, state.majorDivisions)};
  if (state.valueAuto) {
    double largest = 0;
    for (const auto& row : state.data)
      for (double value : row) largest = std::max(largest, value);
    axis.min = 0;
    axis.max = AutomaticMaximum(largest);
  }
  return axis;
}

namespace {

using Axis = ChartAxis;

constexpr COLORREF kTextColour = RGB(51, 51, 51);
constexpr COLORREF kAxisTextColour = RGB(100, 100, 100);
constexpr COLORREF kAxisColour = RGB(140, 140, 140);
constexpr COLORREF kGridColour = RGB(228, 228, 228);

// Faces with Chinese glyphs, the best looking first: Windows' own since
// Vista, the one Linux systems (and Wine on them) carry, the classic one.
const wchar_t* const kChineseFaces[] = {L"Microsoft YaHei", L"微软雅黑", L"WenQuanYi Micro Hei",
                                        L"文泉驿微米黑",    L"SimSun",   L"宋体"};

// Being called at all means the face exists; returning 0 ends the enumeration at the first match.
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The first face of the list that this system has; "" when it has none.
const std::wstring& ChineseFace() {
  // Looked up once per process, so a face installed later is not noticed until the next start.
  static std::wstring face;
  static std::once_flag once;
  std::call_once(once, [] {
    HDC screen = GetDC(nullptr);
    for (const wchar_t* name : kChineseFaces) {
      LOGFONTW query = {};
      // With this character set the enumeration matches the name alone, whatever character sets
      // the face supports.
      query.lfCharSet = DEFAULT_CHARSET;
      lstrcpynW(query.lfFaceName, name, LF_FACESIZE);
      bool found = false;
      EnumFontFamiliesExW(screen, &query, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
      if (found) {
        face = name;
        break;
      }
    }
    ReleaseDC(nullptr, screen);
  });
  return face;
}

// The chart's fonts: the dialog's size in a face that shows Chinese well.
void MakeFonts(ChartState& state, HDC dc) {
  // Existing fonts are kept, so a different givenFont shows only after font has been emptied.
  if (state.font) return;
  // Without a usable given font the text is 9 points high: at 96 dots per inch the height is -12,
  // the minus sign meaning character height without internal leading. The small font then gets -9
  // and the title font -15.
  LOGFONTW base = {};
  if (!state.givenFont || !GetObjectW(state.givenFont, sizeof(base), &base))
    base.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  base.lfCharSet = DEFAULT_CHARSET;
  base.lfQuality = CLEARTYPE_QUALITY;
  if (!ChineseFace().empty()) lstrcpynW(base.lfFaceName, ChineseFace().c_str(), LF_FACESIZE);
  state.font.Reset(CreateFontIndirectW(&base));
  LOGFONTW small = base;
  small.lfHeight = base.lfHeight * 4 / 5;
  state.smallFont.Reset(CreateFontIndirectW(&small));
  LOGFONTW title = base;
  title.lfHeight = base.lfHeight * 5 / 4;
  title.lfWeight = FW_BOLD;
  state.titleFont.Reset(CreateFontIndirectW(&title));
}

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The text is cut at the rectangle, and an ampersand in a title or label is drawn as itself
// instead of underlining the next letter.
void Text(HDC dc, const std::wstring& text, RECT rect, UINT format, COLORREF colour) {
  SetTextColor(dc, colour);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            format | DT_SINGLELINE | DT_NOPREFIX);
}

// LineTo leaves out the end point, so a caller that needs the last pixel passes one more.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Pixel row of a value on the axis: the plot's bottom for the minimum.
int ValueY(const ChartState& state, const Axis& axis, double value) {
  // Going through BarHeight gives a grid line the same rounding as a bar of that value. On an axis
  // from 0 to 2000 with the plot from row 100 to 300, the value 500 is 50 pixels high and lands on
  // row 250. Values beyond the axis land on its top row.
  return state.plot.bottom -
         BarHeight(value, axis.min, axis.max, state.plot.bottom - state.plot.top);
}

// Each row's label centred under its group; where they would overlap, only
// every n-th row gets one, the last row always.
void PaintRowLabels(HDC dc, const ChartState& state, int lineHeight, int tick) {
  if (!state.HasRowLabels()) return;
  int rows = state.Rows();
  int width = state.plot.right - state.plot.left;
  int widest = 1;
  for (const std::wstring& label : state.rowLabels) widest = std::max(widest, TextWidth(dc, label));
  // The smallest step whose groups together are as wide as the widest label plus 6 pixels. With 12
  // rows over 300 pixels and a widest label of 40, one group gives 25, too little for 46, and two
  // give 50, so every second row is labelled.
  int every = 1;
  while (every < rows && width * every / rows < widest + 6) ++every;
  int top = state.plot.bottom + tick + 1;
  // Counting down from the last row is what guarantees its label; the first row may go without.
  // rowLabels needs an entry for each row of data.
  for (int r = rows - 1; r >= 0; r -= every) {
    int middle = state.plot.left + width * (2 * r + 1) / (2 * rows);
    RECT label = {middle - widest, top, middle + widest, top + lineHeight};
    Text(dc, state.rowLabels[static_cast<std::size_t>(r)], label, DT_CENTER | DT_TOP,
         kAxisTextColour);
  }
}

void PaintValueAxis(HDC dc, const ChartState& state, const Axis& axis, int lineHeight, int tick) {
  int plotHeight = state.plot.bottom - state.plot.top;
  // Labels stay two text lines apart. Ten divisions over 200 pixels with 16-pixel lines need 32:
  // one division gives 20, two give 40, so every second one is labelled.
  int every = DivisionsPerLabel(axis.divisions, plotHeight, lineHeight * 2);
  // Both pens are declared before the guards that select them, so they are destroyed after them;
  // GDI cannot delete a pen while it is selected.
  GdiPen grid(CreatePen(PS_SOLID, 1, kGridColour));
  GdiPen axisPen(CreatePen(PS_SOLID, 1, kAxisColour));
  for (int i = 0; i <= axis.divisions; i += every) {
    double value = axis.min + (axis.max - axis.min) * i / axis.divisions;
    int y = ValueY(state, axis, value);  // the row a bar of this value reaches
    // The minimum gets no grid line, as the category axis is drawn there.
    if (i > 0) {
      SelectGuard pen(dc, grid.Get());
      Line(dc, state.plot.left, y, state.plot.right, y);
    }
    {
      SelectGuard pen(dc, axisPen.Get());
      Line(dc, state.plot.left - tick, y, state.plot.left, y);
    }
    // Two lines high with y in the middle, so that vertical centring puts the text level with its
    // tick.
    RECT label = {0, y - lineHeight, state.plot.left - tick - 3, y + lineHeight};
    Text(dc, AxisLabelText(value), label, DT_RIGHT | DT_VCENTER, kAxisTextColour);
  }
  SelectGuard pen(dc, axisPen.Get());
  // The axis lines lie just outside the plot, one column to its left and one row below the bars,
  // so bars do not paint over them.
  Line(dc, state.plot.left - 1, state.plot.top, state.plot.left - 1, state.plot.bottom + 1);
  Line(dc, state.plot.left - 1, state.plot.bottom, state.plot.right, state.plot.bottom);
  // Category ticks on the boundaries between the row groups.
  int rows = state.Rows();
  int width = state.plot.right - state.plot.left;
  for (int b = 0; b <= rows; ++b) {
    // Zero or less means no ticks; testing that first also keeps the remainder from dividing by
    // zero.
    if (state.divisionsPerTick <= 0 || b % state.divisionsPerTick != 0) continue;
    int x = state.plot.left + width * b / rows;
    Line(dc, x, state.plot.bottom, x, state.plot.bottom + tick);
  }
  PaintRowLabels(dc, state, lineHeight, tick);
}

// Two slanted cuts near the top of a bar that goes beyond the axis.
void PaintBreak(HDC dc, const BarSpan& span, int top, COLORREF background) {
  // Drawn in the background colour, the strokes look like gaps in the bar. They reach one pixel
  // past it on both sides so that no edge of the bar remains.
  GdiPen cut(CreatePen(PS_SOLID, 2, background));
  SelectGuard pen(dc, cut.Get());
  for (int y : {top + 6, top + 11}) Line(dc, span.left - 1, y + 3, span.right + 1, y - 3);
}

void PaintBars(HDC dc, const ChartState& state, const Axis& axis, int lineHeight,
               COLORREF background) {
  int rows = state.Rows();
  int columns = state.Columns();
  int width = state.plot.right - state.plot.left;
  int plotHeight = state.plot.bottom - state.plot.top;
  for (int r = 0; r < rows; ++r) {
    // A group ends exactly where the next begins, and the ticks use the same formula. Three rows
    // over 100 pixels give the boundaries 0, 33, 66 and 100, so rounding neither loses nor doubles
    // a column.
    int left = state.plot.left + width * r / rows;
    int right = state.plot.left + width * (r + 1) / rows;
    std::vector<BarSpan> spans = GroupBarSpans(columns, left, right);
    if (spans.empty()) continue;
    const std::vector<double>& values = state.data[static_cast<std::size_t>(r)];
    for (int c = 0; c < columns; ++c) {
      const BarSpan& span = spans[static_cast<std::size_t>(c)];
      int height = BarHeight(values[static_cast<std::size_t>(c)], axis.min, axis.max, plotHeight);
      // A value at or below the minimum has no bar, but the label loop below can still write its
      // number on the axis.
      if (height <= 0) continue;
      RECT bar = {span.left, state.plot.bottom - height, span.right, state.plot.bottom};
      FillSolid(dc, bar, CMSChart::SeriesColour(c + 1));
      if (IsClipped(values[static_cast<std::size_t>(c)], axis.max))
        PaintBreak(dc, span, bar.top, background);
    }
    // Value labels: the decimals of money when every label fits its slot,
    // else whole numbers, else whole numbers in the small font. A slot is
    // the distance between neighbouring bars, less a gap.
    auto centre = [](const BarSpan& span) { return (span.left + span.right) / 2; };
    // Two columns in a group from 0 to 100 get the spans 11 to 44 and 56 to 89, with centres 27
    // and 72: the pitch is 45 and the slot 41. A single column has the whole group to itself.
    int pitch = columns > 1 ? centre(spans[1]) - centre(spans[0]) : right - left;
    int slot = pitch - 4;
    // Every column is measured, even one whose label is off, so all labels of a row share one
    // format. Another row may choose differently.
    auto fits = [&](bool decimals) {
      for (int c = 0; c < columns; ++c)
        if (TextWidth(dc, ValueLabelText(values[static_cast<std::size_t>(c)], decimals)) > slot)
          return false;
      return true;
    };
    bool decimals = fits(true);
    // The optional guard lives until the end of this row, so the small font does not carry over to
    // the measuring of the next one.
    std::optional<SelectGuard> small;
    if (!decimals && !fits(false)) small.emplace(dc, state.smallFont.Get());
    for (int c = 0; c < columns; ++c) {
      if (state.labelPositions[static_cast<std::size_t>(c)] != ChartLabelPosition::Above) continue;
      const BarSpan& span = spans[static_cast<std::size_t>(c)];
      double value = values[static_cast<std::size_t>(c)];
      // For a cut bar this is the top of the plot, so its label stands in the strip that
      // PaintChart keeps free above it.
      int top = ValueY(state, axis, value);
      int middle = centre(span);
      RECT label = {middle - slot, top - lineHeight - 2, middle + slot, top - 2};
      Text(dc, ValueLabelText(value, decimals), label, DT_CENTER | DT_BOTTOM, kTextColour);
    }
  }
}

void PaintLegend(HDC dc, const ChartState& state, int left, int lineHeight) {
  int columns = state.Columns();
  int entry = lineHeight * 3 / 2;
  int swatch = lineHeight * 2 / 3;
  int plotHeight = state.plot.bottom - state.plot.top;
  // Centred beside the plot; when the entries are taller than the plot, they start at its top and
  // run on below it.
  int top = state.plot.top + std::max(0, (plotHeight - entry * columns) / 2);
  for (int c = 0; c < columns; ++c) {
    int y = top + entry * c;
    int middle = y + entry / 2;
    RECT mark = {left, middle - swatch / 2, left + swatch, middle - swatch / 2 + swatch};
    FillSolid(dc, mark, CMSChart::SeriesColour(c + 1));
    // The wide right edge only avoids cutting the text; PaintChart has already reserved the widest
    // label's width.
    RECT text = {left + swatch + swatch / 2, y, left + 1000, y + entry};
    Text(dc, state.labels[static_cast<std::size_t>(c)], text, DT_LEFT | DT_VCENTER, kTextColour);
  }
}

}  // namespace

void PaintChart(ChartState& state, HDC dc, const RECT& client) {
  MakeFonts(state, dc);
  COLORREF background =
      state.fill == ChartFill::Solid ? state.backdrop : GetSysColor(COLOR_BTNFACE);
  FillSolid(dc, client, background);
  SetBkMode(dc, TRANSPARENT);
  // Selected before anything is measured, since the line height and all text widths below depend
  // on the font in the device context.
  SelectGuard font(dc, state.font.Get());
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  int line = metrics.tmHeight;
  int pad = std::max(4, line / 2);
  int tick = std::max(3, line / 4);
  RECT inner = {client.left + pad, client.top + pad / 2, client.right - pad, client.bottom - pad / 2};

  if (!state.title.empty()) {
    SelectGuard bold(dc, state.titleFont.Get());
    RECT title = {inner.left, inner.top, inner.right, inner.top + line * 3 / 2};
    Text(dc, state.title, title, DT_CENTER | DT_VCENTER, kTextColour);
    inner.top = title.bottom;
  }
  int legendLeft = inner.right;
  if (state.legend && state.Columns() > 0) {
    int widest = 0;
    for (const std::wstring& label : state.labels) widest = std::max(widest, TextWidth(dc, label));
    // Room for the swatch, half a swatch of gap and the widest label, matching the positions
    // PaintLegend uses.
    legendLeft = inner.right - pad / 2 - (line * 2 / 3 + line / 3 + widest);
    inner.right = legendLeft - pad * 2;
  }
  if (!state.valueTitle.empty()) {
    RECT title = {inner.left, inner.top, inner.right, inner.top + line};
    Text(dc, state.valueTitle, title, DT_LEFT | DT_VCENTER, kAxisTextColour);
    inner.top = title.bottom;
  }
  Axis axis = ValueAxis(state);
  int labelWidth = std::max(TextWidth(dc, AxisLabelText(axis.min)),
                            TextWidth(dc, AxisLabelText(axis.max)));
  // The 3 pixels and the tick are the distance PaintValueAxis keeps between label and plot; one
  // pixel is spare.
  state.plot.left = inner.left + labelWidth + 3 + tick + 1;
  // However small the window, the plot stays at least one pixel wide, and likewise high below, so
  // the divisions by its size have something to work with.
  state.plot.right = std::max<LONG>(state.plot.left + 1, inner.right);
  state.plot.top = inner.top + line + 4;  // room for the value labels of the tallest bars
  int bottom = inner.bottom - tick - 2;
  if (!state.categoryTitle.empty()) {
    RECT title = {state.plot.left, inner.bottom - line, state.plot.right, inner.bottom};
    Text(dc, state.categoryTitle, title, DT_CENTER | DT_VCENTER, kAxisTextColour);
    bottom = title.top - tick - 2;
  }
  // Row labels go between the ticks and the category title, so their line is taken off last. With
  // 16-pixel lines and 4-pixel ticks, a title and row labels put the plot's bottom 39 pixels above
  // the inner edge.
  if (state.HasRowLabels()) bottom -= line + 1;
  state.plot.bottom = std::max<LONG>(state.plot.top + 1, bottom);

  // The axis comes first so that the bars cover the grid lines.
  PaintValueAxis(dc, state, axis, line, tick);
  PaintBars(dc, state, axis, line, background);
  if (state.legend) PaintLegend(dc, state, legendLeft, line);
}
