/*
 * Drives one chart control in two layouts: a single row of five money columns, or a single column
 * with one row per closed tank. OnCommand maps each view's button to its Show method. The three
 * money views all end in ShowTotals, while ShowConsumption draws for itself and sets
 * m_consumptionShown so that the next money view restores its layout. Car, month totals and
 * database must be set before the dialog opens, because OnInit draws the month at once.
 */
#include "ui/stats/ChartDlg.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "data/FuelHistory.h"
#include "res/resource.h"
#include "win/DataExchange.h"
#include "win/Text.h"

namespace {
constexpr double kValueAxisMaximum = 100000;
constexpr int kValueAxisDivisions = 100;
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

CChartDlg::CChartDlg(HWND owner)
    : CDialog(IDD_CHART, owner), m_database(&AppDatabase()), m_start(Today()), m_end(Today()) {
  // Done ahead of the dialog's creation: Win32 cannot create a template's control while its window
  // class is unregistered.
  RegisterChartControl();
}

void CChartDlg::SetMonthTotals(float maintenance, float repair, float fuel, float otherExpenses,
                               float fees, float total) {
  m_month.amounts = {maintenance, repair, fuel, otherExpenses, fees};
  m_month.total = total;
}

void CChartDlg::DoDataExchange(CDataExchange& dx) {
  dx.Date(IDC_CHART_START, m_start);
  dx.Date(IDC_CHART_END, m_end);
}

// The order matters: the pickers receive today's date, and the chart is attached before SetUpChart
// and ShowMonth use it. Checking a button from code sends no click, so the first view is drawn
// explicitly.
bool CChartDlg::OnInit() {
  UpdateData(false);
  SetChecked(IDC_CHART_MONTH, true);
  m_chart.Attach(Item(IDC_CHART_CONTROL));
  SetUpChart();
  ShowMonth();
  return true;
}

void CChartDlg::SetUpChart() {
  m_chart.SetTitleText(L"");
  m_chart.SetShowLegend(true);
  m_chart.SetBackdropFill(ChartFill::Solid, kWhite);
  m_chart.SetValueAxisAuto(true);
  // Only a starting value: each view sets its own maximum before it refreshes the chart.
  m_chart.SetValueAxisMaximum(kValueAxisMaximum);
  m_chart.SetValueAxisMinimum(0);
  m_chart.SetValueAxisDivisions(kValueAxisDivisions, 1);
  m_chart.SetValueAxisTitle(L"金额/元");
  m_chart.SetColumnCount(kChartCategories);
  for (int column = 1; column <= kChartCategories; ++column)
    m_chart.SetValueLabelPosition(column, ChartLabelPosition::Above);
  m_chart.EnableInput(false);
  m_chart.SetCategoryAxisAuto(false);
  m_chart.SetCategoryAxisDivisions(100, 10);
  m_chart.SetCategoryAxisTitle(L"日期");
}

bool CChartDlg::OnCommand(int id, int code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_CHART_MONTH:
        ShowMonth();
        return true;
      case IDC_CHART_RANGE:
        ShowRange();
        return true;
      case IDC_CHART_ALL:
        ShowHistory();
        return true;
      case IDC_CHART_CONSUMPTION:
        ShowConsumption();
        return true;
      default:
        break;
    }
  }
  return CDialog::OnCommand(id, code);
}

LRESULT CChartDlg::OnNotify(NMHDR& header) {
  // Closing either calendar shows the range, whichever mode is checked.
  if (header.code == DTN_CLOSEUP &&
      (header.idFrom == IDC_CHART_START || header.idFrom == IDC_CHART_END))
    ShowRange();
  return 0;
}

void CChartDlg::EnablePickers(bool enable) {
  EnableWindow(Item(IDC_CHART_START), enable ? TRUE : FALSE);
  EnableWindow(Item(IDC_CHART_END), enable ? TRUE : FALSE);
}

void CChartDlg::ShowMonth() {
  ShowTotals(m_month);
  EnablePickers(false);
}

void CChartDlg::ShowRange() {
  // Brings the pickers' dates into m_start and m_end; without it the statement would use the days
  // read earlier.
  UpdateData(true);
  EnablePickers(true);
  ShowTotals(TotalsOf(RangeStatement(m_carId, m_start, m_end)));
}

void CChartDlg::ShowHistory() {
  UpdateData(true);
  ShowTotals(TotalsOf(HistoryStatement(m_carId)));
}

ChartTotals CChartDlg::TotalsOf(const std::wstring& statement) {
  // The table holds its own copy; the connection is closed already.
  ResultTable table = m_database->Query(statement);
  // These pointers lead into the table, so it must stay alive until TotalsFromCells has turned
  // them into numbers.
  std::array<const char*, kChartCategories> cells{};
  for (int c = 0; c < kChartCategories; ++c)
    cells[static_cast<std::size_t>(c)] = table.Cell(0, c);
  return TotalsFromCells(cells);
}

// Back from the consumption view: the five money columns and their axis.
void CChartDlg::UseMoneyLayout() {
  if (!m_consumptionShown) return;
  m_consumptionShown = false;
  m_chart.SetRowCount(1);
  m_chart.SetRow(1);
  // Row 1 may still carry the first tank's date from the consumption view.
  m_chart.SetRowLabel(L"");
  m_chart.SetColumnCount(kChartCategories);
  for (int column = 1; column <= kChartCategories; ++column)
    m_chart.SetValueLabelPosition(column, ChartLabelPosition::Above);
  m_chart.SetValueAxisTitle(L"金额/元");
}

void CChartDlg::ShowConsumption() {
  // Too many bars leave no room for a figure above each.
  constexpr std::size_t kMostLabelledTanks = 12;
  m_consumptionShown = true;
  Consumption consumption = ComputeConsumption(LoadFuelHistory(*m_database, m_carId).fillUps);
  const std::vector<ClosedTank>& tanks = consumption.tanks;
  // At least one row, so that a car without a closed tank gets a single bar of 0 and the figures
  // below are not empty.
  int rows = std::max(1, static_cast<int>(tanks.size()));
  m_chart.SetColumnCount(1);
  m_chart.SetRowCount(rows);
  // Twelve tanks still get their figures; from thirteen on there are none.
  m_chart.SetValueLabelPosition(
      1, tanks.size() <= kMostLabelledTanks ? ChartLabelPosition::Above : ChartLabelPosition::None);
  m_chart.SetValueAxisTitle(L"升/百公里");
  m_chart.SetColumn(1);
  std::optional<double> average = AverageConsumption(consumption);
  m_chart.SetColumnLabel(average ? L"油耗 平均" + ConsumptionText(average) : L"油耗：无满箱记录");
  std::vector<float> figures;
  for (int r = 1; r <= rows; ++r) {
    // The chart counts rows from 1 and the vector from 0: row 3 shows tanks[2].
    const ClosedTank* tank = tanks.empty() ? nullptr : &tanks[static_cast<std::size_t>(r - 1)];
    m_chart.SetRow(r);
    m_chart.SetRowLabel(tank ? FromGbk(tank->date) : L"");
    m_chart.SetData(r, 1, tank ? tank->consumption : 0.0);
    figures.push_back(tank ? static_cast<float>(tank->consumption) : 0.0f);
  }
  m_chart.SetValueAxisMaximum(ValueAxisTop(figures.data(), figures.size()));
  m_chart.SetValueAxisMinimum(0);
  m_chart.Refresh();
}

void CChartDlg::ShowTotals(const ChartTotals& totals) {
  // Must come first: after the consumption view the chart has one column, and the loops below
  // write to five.
  UseMoneyLayout();
  m_chart.SetValueAxisMaximum(ValueAxisTop(totals.amounts.data(), totals.amounts.size()));
  m_chart.SetValueAxisMinimum(0);
  m_chart.SetRowCount(1);
  m_chart.SetRow(1);
  m_chart.SetColumn(1);
  std::array<std::wstring, kChartCategories> legend = LegendTexts(totals);
  for (int c = 1; c <= kChartCategories; ++c) {
    m_chart.SetColumn(c);
    m_chart.SetColumnLabel(legend[static_cast<std::size_t>(c - 1)]);
  }
  // Columns count from 1, amounts from 0, so column 5, the fees, takes amounts[4].
  for (int c = 1; c <= kChartCategories; ++c)
    m_chart.SetData(1, c, static_cast<double>(totals.amounts[static_cast<std::size_t>(c - 1)]));
  m_chart.Refresh();
}
