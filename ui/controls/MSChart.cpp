/*
 * Implements the chart window and the handle that sets it up. ChartProcedure makes a ChartState
 * when the window is created, keeps its pointer in the window's extra bytes and frees it with the
 * window. The handle's methods reach that state through StateOf; the setters change it inside
 * Apply, which marks the window for repainting, and PaintChart draws from the state at the next
 * paint. RegisterChartControl has to succeed first, because StateOf recognises a chart by the
 * class atom it stores.
 */
#include "ui/controls/MSChart.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "ui/controls/ChartPaint.h"
#include "ui/controls/ChartState.h"
#include "win/Gdi.h"

namespace {

// Five colours a reader tells apart at a glance, then more for wider charts.
constexpr COLORREF kSeriesColours[] = {RGB(78, 121, 167), RGB(225, 87, 89),  RGB(242, 142, 43),
                                       RGB(89, 161, 79),  RGB(176, 122, 161), RGB(118, 183, 178),
                                       RGB(237, 201, 72), RGB(156, 117, 95)};
// Zero until registration succeeds; StateOf treats zero as "no chart can exist yet".
ATOM g_chartClass = 0;

// The chart's window text is what its legend says, one line per column:
// what a screen reader, or another program reading the window, gets.
std::wstring LegendText(const ChartState& state) {
  std::wstring text;
  for (const std::wstring& label : state.labels) {
    if (!text.empty()) text += L"\r\n";
    text += label;
  }
  return text;
}

// The state is null for a message that arrives before WM_NCCREATE or after WM_NCDESTROY, so cases
// that use it check it first and fall back to DefWindowProcW.
LRESULT CALLBACK ChartProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ChartState*>(GetWindowLongPtrW(hwnd, 0));
  switch (message) {
    case WM_NCCREATE:
      // The nothrow form turns a lack of memory into a null pointer, and returning FALSE then
      // makes the window's creation fail. On success the message goes on to DefWindowProcW, which
      // has its own part in the creation.
      state = new (std::nothrow) ChartState;
      if (!state) return FALSE;
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
      break;
    case WM_NCDESTROY:
      // The slot is cleared before the delete, so no later message can pick up the freed pointer.
      SetWindowLongPtrW(hwnd, 0, 0);
      delete state;
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      if (!state) break;
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT client;
      GetClientRect(hwnd, &client);
      OffscreenCanvas canvas(dc, client.right, client.bottom);
      PaintChart(*state, canvas.Dc(), client);
      canvas.CopyTo(dc, 0, 0);
      EndPaint(hwnd, &paint);
      return 0;
    }
    // The caller supplies the device context in wParam, so there is no BeginPaint here and the
    // chart is drawn straight onto it.
    case WM_PRINTCLIENT: {
      if (!state) break;
      RECT client;
      GetClientRect(hwnd, &client);
      PaintChart(*state, reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_SETFONT:
      if (!state) break;
      // The sender's handle is kept for WM_GETFONT, and the state's other three fonts are reset
      // with it. The low word of lParam is the sender's request to redraw at once.
      state->givenFont = reinterpret_cast<HFONT>(wParam);
      state->font.Reset();
      state->titleFont.Reset();
      state->smallFont.Reset();
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return state ? reinterpret_cast<LRESULT>(state->givenFont) : 0;
    // Counts characters without the terminator, from the same text that WM_GETTEXT copies, so a
    // caller can size its buffer as this value plus one.
    case WM_GETTEXTLENGTH:
      if (!state) break;
      return static_cast<LRESULT>(LegendText(*state).size());
    case WM_GETTEXT: {
      if (!state) break;
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      if (!buffer || wParam == 0) return 0;
      std::wstring text = LegendText(*state);
      // wParam counts the terminator too: a buffer of 10 takes at most 9 characters and the
      // closing zero. The check above keeps wParam - 1 from wrapping round at 0.
      std::size_t length = std::min<std::size_t>(text.size(), wParam - 1);
      text.copy(buffer, length);
      buffer[length] = L'\0';
      return static_cast<LRESULT>(length);
    }
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
}  // namespace

// Registration is tried once per process. If it fails, the atom stays 0 and later calls return
// false without another try.
bool RegisterChartControl() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW type = {sizeof(type)};
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = ChartProcedure;
    // Room for one pointer at offset 0, the place ChartProcedure and StateOf read it from.
    type.cbWndExtra = sizeof(LONG_PTR);
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.lpszClassName = kChartClassName;
    g_chartClass = RegisterClassExW(&type);
  });
  return g_chartClass != 0;
}

// The class is checked before the extra bytes are read, since another class may keep something
// else there. A destroyed window yields atom 0, which the test of g_chartClass keeps from matching
// an unregistered class.
ChartState* CMSChart::StateOf() const {
  if (!m_window || !g_chartClass ||
      static_cast<ATOM>(GetClassLongPtrW(m_window, GCW_ATOM)) != g_chartClass)
    return nullptr;
  return reinterpret_cast<ChartState*>(GetWindowLongPtrW(m_window, 0));
}

namespace {
// Every change shows at the next paint, as a chart component's properties do.
template <typename Change>
void Apply(HWND window, ChartState* state, Change change) {
  // A handle without a chart makes every setter a quiet no-op. Several changes in a row merge into
  // one paint, as invalidating only marks the window.
  if (!state) return;
  change(*state);
  InvalidateRect(window, nullptr, FALSE);
}
}  // namespace

void CMSChart::SetTitleText(const std::wstring& text) {
  Apply(m_window, StateOf(), [&](ChartState& s) { s.title = text; });
}

void CMSChart::SetShowLegend(bool show) {
  Apply(m_window, StateOf(), [&](ChartState& s) { s.legend = show; });
}

void CMSChart::SetBackdropFill(ChartFill style, COLORREF colour) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    s.fill = style;
    s.backdrop = colour;
  });
}

void CMSChart::SetValueAxisAuto(bool automatic) {
  Apply(m_window, StateOf(), [&](ChartState& s) { s.valueAuto = automatic; });
}

// Turns automatic scaling off as well; the maximum keeps whatever value it had.
void CMSChart::SetValueAxisMinimum(double value) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    s.valueMin = value;
    s.valueAuto = false;
  });
}

void CMSChart::SetValueAxisMaximum(double value) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    s.valueMax = value;
    s.valueAuto = false;
  });
}

void CMSChart::SetValueAxisDivisions(int major, int minor) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    // Counts below 1 become 1, so an axis has at least one division.
    s.majorDivisions = std::max(1, major);
    s.minorDivisions = std::max(1, minor);
  });
}

void CMSChart::SetValueAxisTitle(const std::wstring& text) {
  Apply(m_window, StateOf(), [&](ChartState& s) { s.valueTitle = text; });
}

void CMSChart::SetCategoryAxisAuto(bool automatic) {
  Apply(m_window, StateOf(), [&](ChartState& s) { s.categoryAuto = automatic; });
}

void CMSChart::SetCategoryAxisDivisions(int perLabel, int perTick) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    s.divisionsPerLabel = std::max(1, perLabel);
    s.divisionsPerTick = std::max(1, perTick);
  });
}

void CMSChart::SetCategoryAxisTitle(const std::wstring& text) {
  Apply(m_window, StateOf(), [&](ChartState& s) { s.categoryTitle = text; });
}

void CMSChart::SetRowCount(int count) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    // Rows that are added get one zero per column, the number of labels being the column count.
    // The row labels follow the data in length, and the current row is pulled back last: row 5
    // becomes 3 when three rows remain.
    s.data.resize(static_cast<std::size_t>(std::max(1, count)),
                  std::vector<double>(s.labels.size(), 0.0));
    s.rowLabels.resize(s.data.size());
    s.row = std::min(s.row, s.Rows());
  });
}

void CMSChart::SetColumnCount(int count) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    // Labels, label positions and each data row must keep the same length, because the other
    // methods check a column once and then index any of them.
    auto columns = static_cast<std::size_t>(std::max(1, count));
    s.labels.resize(columns);
    s.labelPositions.resize(columns, ChartLabelPosition::None);
    for (auto& row : s.data) row.resize(columns, 0.0);
    s.column = std::min(s.column, s.Columns());
  });
}

void CMSChart::SetRow(int row) {
  // std::clamp needs an upper bound of at least 1, which SetRowCount ensures by never going below
  // one row.
  Apply(m_window, StateOf(), [&](ChartState& s) { s.row = std::clamp(row, 1, s.Rows()); });
}

void CMSChart::SetColumn(int column) {
  Apply(m_window, StateOf(),
        [&](ChartState& s) { s.column = std::clamp(column, 1, s.Columns()); });
}

void CMSChart::SetColumnLabel(const std::wstring& text) {
  // No range check is needed: SetColumn and SetColumnCount hold the current column within 1 and
  // the column count.
  Apply(m_window, StateOf(),
        [&](ChartState& s) { s.labels[static_cast<std::size_t>(s.column - 1)] = text; });
}

void CMSChart::SetRowLabel(const std::wstring& text) {
  Apply(m_window, StateOf(),
        [&](ChartState& s) { s.rowLabels[static_cast<std::size_t>(s.row - 1)] = text; });
}

void CMSChart::SetData(int row, int column, double value) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    // Cells outside the grid are ignored; the grid does not grow to take them.
    if (row < 1 || row > s.Rows() || column < 1 || column > s.Columns()) return;
    s.data[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = value;
  });
}

void CMSChart::SetValueLabelPosition(int column, ChartLabelPosition position) {
  Apply(m_window, StateOf(), [&](ChartState& s) {
    if (column < 1 || column > s.Columns()) return;
    s.labelPositions[static_cast<std::size_t>(column - 1)] = position;
  });
}

void CMSChart::EnableInput(bool enable) {
  if (StateOf()) EnableWindow(m_window, enable ? TRUE : FALSE);
}

// UpdateWindow sends the paint at once, so the chart has been redrawn when this returns, while the
// setters wait for the message loop.
void CMSChart::Refresh() {
  if (!StateOf()) return;
  InvalidateRect(m_window, nullptr, FALSE);
  UpdateWindow(m_window);
}

int CMSChart::RowCount() const {
  ChartState* s = StateOf();
  return s ? s->Rows() : 0;
}

int CMSChart::ColumnCount() const {
  ChartState* s = StateOf();
  return s ? s->Columns() : 0;
}

// An empty result can mean no chart, a column out of range or a label that was not set.
std::wstring CMSChart::ColumnLabel(int column) const {
  ChartState* s = StateOf();
  if (!s || column < 1 || column > s->Columns()) return std::wstring();
  return s->labels[static_cast<std::size_t>(column - 1)];
}

std::wstring CMSChart::RowLabel(int row) const {
  ChartState* s = StateOf();
  if (!s || row < 1 || row > s->Rows()) return std::wstring();
  return s->rowLabels[static_cast<std::size_t>(row - 1)];
}

double CMSChart::Data(int row, int column) const {
  ChartState* s = StateOf();
  if (!s || row < 1 || row > s->Rows() || column < 1 || column > s->Columns()) return 0;
  return s->data[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

RECT CMSChart::PlotArea() const {
  ChartState* s = StateOf();
  return s ? s->plot : RECT{0, 0, 0, 0};
}

double CMSChart::ValueAxisMaximum() const {
  ChartState* s = StateOf();
  // Worked out from the present state at each call, so it includes changes that have not been
  // painted yet.
  return s ? ValueAxis(*s).max : 0;
}

COLORREF CMSChart::SeriesColour(int column) {
  constexpr int kCount = sizeof(kSeriesColours) / sizeof(kSeriesColours[0]);
  // The colours repeat after the eighth: column 9 gives 8 % 8 = 0, the first colour. Adding kCount
  // keeps the index from going negative: column 0 gives -1, then 7.
  return kSeriesColours[((column - 1) % kCount + kCount) % kCount];
}
