/*
 * Drives the real chart dialog, and once the main window that opens it, against a small database
 * built by the fixture. The tests click the dialog's radio buttons or set its date pickers, then
 * read amounts, legend and axis back from the chart control. The month view shows figures handed
 * over before the dialog is created, while the range, whole-history and consumption views follow
 * the records of the chosen car. Today is fixed at 20 March 2006, so the results do not depend on
 * the day of the run.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>

#include "main/MainTestSupport.h"
#include "res/resource.h"
#include "ui/controls/ChartGeometry.h"
#include "ui/controls/MSChart.h"
#include "ui/main/MainDlg.h"
#include "ui/stats/ChartDlg.h"
#include "win/Clock.h"

namespace {
using Amounts = std::array<double, 5>;
using Legend = std::array<std::wstring, 5>;

// What the chart shows: its five amounts and legend texts.
Amounts ShownAmounts(HWND chartWindow) {
  // Rows and columns of the chart count from 1, the array from 0. The chart must be in a money
  // view, which has five columns; the consumption view has one.
  CMSChart chart(GetDlgItem(chartWindow, IDC_CHART_CONTROL));
  Amounts amounts{};
  for (int c = 1; c <= 5; ++c) amounts[static_cast<std::size_t>(c - 1)] = chart.Data(1, c);
  return amounts;
}

Legend ShownLegend(HWND chartWindow) {
  CMSChart chart(GetDlgItem(chartWindow, IDC_CHART_CONTROL));
  Legend legend;
  for (int c = 1; c <= 5; ++c) legend[static_cast<std::size_t>(c - 1)] = chart.ColumnLabel(c);
  return legend;
}

// This sets just the date in the control; the tests follow it with a click on the range button or
// with CloseCalendar to bring up the figures.
void SetPicker(HWND dialog, int id, WORD year, WORD month, WORD day) {
  SYSTEMTIME time = {};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  DateTime_SetSystemtime(GetDlgItem(dialog, id), GDT_VALID, &time);
}

// The calendar of a picker closing, as the picker tells its dialog.
void CloseCalendar(HWND dialog, int id) {
  NMHDR header = {GetDlgItem(dialog, id), static_cast<UINT_PTR>(id), static_cast<UINT>(DTN_CLOSEUP)};
  SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
}

bool PickersEnabled(HWND dialog) {
  bool start = IsWindowEnabled(GetDlgItem(dialog, IDC_CHART_START));
  bool end = IsWindowEnabled(GetDlgItem(dialog, IDC_CHART_END));
  EXPECT_EQ(start, end) << "both pickers share their state";
  return start;
}

// One car with records around March 2006, and another car's fuel that never counts.
class ChartWindowTest : public testing::Test {
 protected:
  // The records sit on both sides of the month's edges (28 February, 1 and 31 March, 1 April), so
  // a range that is a day off shows in the sums. Maintenance of kind 0 and 1 lands in the chart's
  // first and second column, payments of kind 0 and 1 in the fourth and fifth. The 999.00 of the
  // other car would swell the fuel column if the car were ignored.
  ChartWindowTest() {
    SetFixedToday(CalendarDate{2006, 3, 20});
    m_user = m_program.AddUser(L"demo");
    int user = m_user;
    m_car = m_program.AddCar(user, L"大众", L"Polo", 1000);
    m_emptyCar = m_program.AddCar(user, L"丰田", L"Vios", 10);
    int other = m_program.AddCar(user, L"一汽", L"捷达", 10);
    m_program.AddMaintenance(m_car, 0, "2006-03-01", 100, "100.00");
    m_program.AddMaintenance(m_car, 1, "2006-03-15", 150, "50.00");
    m_program.AddFuel(m_car, "2006-03-31", 200, "200.00");
    m_program.AddFuel(m_car, "2006-04-01", 250, "300.00");
    m_program.AddPayment(m_car, 0, "2006-02-28", "40.00");
    m_program.AddPayment(m_car, 1, "2006-03-31", "60.00");
    m_program.AddFuel(other, "2006-03-15", 20, "999.00");
  }
  // Takes the fixed date back, so that it does not carry over into later tests.
  ~ChartWindowTest() override { SetFixedToday(std::nullopt); }

  std::unique_ptr<CChartDlg> Open(int car) {
    auto chart = std::make_unique<CChartDlg>();
    chart->UseDatabase(m_program.Database());
    chart->SetCarID(car);
    // These figures differ from the March sums in the database, so a test can tell handed-over
    // amounts from queried ones.
    chart->SetMonthTotals(10, 0, 30, 0, 0, 80);
    EXPECT_TRUE(chart->Create());
    return chart;
  }

  ProgramFolder m_program;
  MessageRecorder m_messages;
  int m_user = -1;
  int m_car = -1;
  int m_emptyCar = -1;
};
}  // namespace

TEST_F(ChartWindowTest, OpensOnThisMonthWithTheHandedOverTotal) {
  auto chart = Open(m_car);
  HWND dlg = chart->Handle();
  EXPECT_EQ(WindowText(dlg), L"图表");
  EXPECT_TRUE(chart->IsChecked(IDC_CHART_MONTH));
  EXPECT_FALSE(PickersEnabled(dlg)) << "no dates in the month view";
  EXPECT_EQ(ShownAmounts(dlg), (Amounts{10, 0, 30, 0, 0}));
  EXPECT_EQ(ShownLegend(dlg),
            (Legend{L"保养:12.50%", L"维修:0.00%", L"燃料:37.50%", L"支出:0.00%", L"缴费:0.00%"}))
      << "shares of the total as handed over (80), not of the sum (40)";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_CHART_CONTROL))) << "the chart takes no input";
  SYSTEMTIME shown = {};
  DateTime_GetSystemtime(GetDlgItem(dlg, IDC_CHART_START), &shown);
  EXPECT_EQ(shown.wYear * 10000 + shown.wMonth * 100 + shown.wDay, 20060320) << "today";
  EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ChartWindowTest, PeriodsShowTheirSums) {
  struct Case {
    const char* name;
    bool wholeHistory;
    bool otherCar;
    SYSTEMTIME start, end;
    Amounts amounts;
    Legend legend;
  };
  // In the SYSTEMTIME values the third number is the weekday, left at 0, and the fourth is the
  // day. March sums to 410, so 50 is 12.195% and shows as 12.20%; the payment of 28 February and
  // the fuel of 1 April stay out.
  const Case cases[] = {
      {"a range includes both its ends", false, false, {2006, 3, 0, 1}, {2006, 3, 0, 31},
       {100, 50, 200, 0, 60},
       {L"保养:24.39%", L"维修:12.20%", L"燃料:48.78%", L"支出:0.00%", L"缴费:14.63%"}},
      {"a range of one day includes that day", false, false, {2006, 3, 0, 31}, {2006, 3, 0, 31},
       {0, 0, 200, 0, 60},
       {L"保养:0.00%", L"维修:0.00%", L"燃料:76.92%", L"支出:0.00%", L"缴费:23.08%"}},
      {"a start after the end matches nothing", false, false, {2006, 4, 0, 1}, {2006, 3, 0, 1},
       {0, 0, 0, 0, 0},
       {L"保养:0.00%", L"维修:0.00%", L"燃料:0.00%", L"支出:0.00%", L"缴费:0.00%"}},
      {"the whole history", true, false, {}, {},
       {100, 50, 500, 40, 60},
       {L"保养:13.33%", L"维修:6.67%", L"燃料:66.67%", L"支出:5.33%", L"缴费:8.00%"}},
      {"the whole history of a car without records", true, true, {}, {},
       {0, 0, 0, 0, 0},
       {L"保养:0.00%", L"维修:0.00%", L"燃料:0.00%", L"支出:0.00%", L"缴费:0.00%"}},
  };
  for (const Case& c : cases) {
    auto chart = Open(c.otherCar ? m_emptyCar : m_car);
    HWND dlg = chart->Handle();
    if (c.wholeHistory) {
      ClickButton(dlg, IDC_CHART_ALL);
    } else {
      SetPicker(dlg, IDC_CHART_START, c.start.wYear, c.start.wMonth, c.start.wDay);
      SetPicker(dlg, IDC_CHART_END, c.end.wYear, c.end.wMonth, c.end.wDay);
      ClickButton(dlg, IDC_CHART_RANGE);
    }
    EXPECT_EQ(ShownAmounts(dlg), c.amounts) << c.name;
    EXPECT_EQ(ShownLegend(dlg), c.legend) << c.name;
  }
  EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ChartWindowTest, ClosingACalendarShowsTheRangeWhateverModeIsChecked) {
  auto chart = Open(m_car);
  HWND dlg = chart->Handle();
  ClickButton(dlg, IDC_CHART_RANGE);
  ClickButton(dlg, IDC_CHART_ALL);
  ASSERT_EQ(ShownAmounts(dlg), (Amounts{100, 50, 500, 40, 60}));
  SetPicker(dlg, IDC_CHART_START, 2006, 3, 31);
  SetPicker(dlg, IDC_CHART_END, 2006, 3, 31);
  for (int picker : {IDC_CHART_END, IDC_CHART_START}) {
    // Each pass begins from the whole history, whose figures differ from the range's; otherwise
    // the second picker could pass on what the first one left on show.
    ClickButton(dlg, IDC_CHART_ALL);
    CloseCalendar(dlg, picker);
    EXPECT_EQ(ShownAmounts(dlg), (Amounts{0, 0, 200, 0, 60})) << "picker " << picker;
    EXPECT_TRUE(chart->IsChecked(IDC_CHART_ALL)) << "the radio button stays as it was";
    EXPECT_FALSE(chart->IsChecked(IDC_CHART_RANGE));
    EXPECT_TRUE(PickersEnabled(dlg));
  }
}

TEST_F(ChartWindowTest, WholeHistoryLeavesThePickersAsTheyWere) {
  auto chart = Open(m_car);
  HWND dlg = chart->Handle();
  struct Step {
    int radio;
    bool pickersEnabled;
    double maintenance;
  };
  // Month switches the pickers off, range switches them on, and the whole history keeps what it
  // finds, so it is tried from both states. The range step finds no maintenance because the start
  // picker still stands on 20 March, after the record of 1 March.
  const Step steps[] = {
      {IDC_CHART_ALL, false, 100},   {IDC_CHART_RANGE, true, 0}, {IDC_CHART_ALL, true, 100},
      {IDC_CHART_MONTH, false, 10},  {IDC_CHART_ALL, false, 100},
  };
  for (const Step& step : steps) {
    ClickButton(dlg, step.radio);
    EXPECT_EQ(PickersEnabled(dlg), step.pickersEnabled) << "after radio " << step.radio;
    EXPECT_EQ(ShownAmounts(dlg)[0], step.maintenance) << "after radio " << step.radio;
  }
}

TEST_F(ChartWindowTest, TheMainWindowHandsOverThisMonthsFigures) {
  // This month (March 2006): maintenance 100.00 and 12.30, repair 50.00, fuel 200.00, fees 60.00.
  m_program.AddMaintenance(m_car, 0, "2006-03-02", 110, "12.30");
  for (int command : {IDC_MAIN_CHART, ID_VIEW_CHART}) {
    CMainDlg window;
    window.UseProgramFolder(m_program.Database(), m_program.Path());
    window.SetUserID(m_user);
    ASSERT_TRUE(window.Create());
    ModalDriver driver;
    Amounts amounts{};
    Legend legend;
    // This runs while the chart is open, so the figures are copied out before the cancel closes
    // it.
    driver.Expect(L"图表", [&](HWND chart) {
      amounts = ShownAmounts(chart);
      legend = ShownLegend(chart);
      PressButton(chart, IDCANCEL);
    });
    // Posted and not sent, since a sent command would not return until the chart had closed.
    // BN_CLICKED is 0, the code a menu command carries too, so one form of message serves both
    // ids.
    PostMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    PumpFor(window.Handle(), 500);
    ASSERT_EQ(driver.Seen(), std::vector<std::wstring>{L"图表"}) << "command " << command;
    // 112.3f is a float widened to double; the double 112.3 is a slightly different number and
    // would not compare equal.
    EXPECT_EQ(amounts, (Amounts{112.3f, 50, 200, 0, 60})) << "command " << command;
    EXPECT_EQ(legend,
              (Legend{L"保养:26.59%", L"维修:11.84%", L"燃料:47.36%", L"支出:0.00%", L"缴费:14.21%"}))
        << "shares of the month total 422.30, command " << command;
  }
}

TEST_F(ChartWindowTest, ANormalMonthFillsThePlotAndNothingShowsZeroToHundred) {
  auto chart = std::make_unique<CChartDlg>();
  chart->UseDatabase(m_program.Database());
  chart->SetCarID(m_car);
  chart->SetMonthTotals(120, 0, 380, 35.5f, 0, 535.5f);
  ASSERT_TRUE(chart->Create());
  HWND dlg = chart->Handle();
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  HWND control = GetDlgItem(dlg, IDC_CHART_CONTROL);
  CMSChart view(control);
  EXPECT_DOUBLE_EQ(view.ValueAxisMaximum(), 500) << "a round number just above 380";
  // The fuel bar (the third) is drawn well above the plot's middle.
  RECT plot = view.PlotArea();
  std::vector<BarSpan> bars = GroupBarSpans(5, plot.left, plot.right);
  ASSERT_EQ(bars.size(), 5u);
  const int x = (bars[2].left + bars[2].right) / 2;
  // Samples at 60% of the plot height. With the axis ending at 500 the fuel bar reaches 76%, so
  // the point lies inside it; an axis ending at 1000 would leave the bar at 38% and the sample
  // above it.
  const int y = plot.bottom - (plot.bottom - plot.top) * 6 / 10;
  HDC dc = GetDC(control);
  COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(control, dc);
  EXPECT_EQ(pixel, CMSChart::SeriesColour(3)) << "a month of a few hundred yuan is seen";

  chart->SetCarID(m_emptyCar);
  ClickButton(dlg, IDC_CHART_ALL);
  EXPECT_DOUBLE_EQ(view.ValueAxisMaximum(), 100) << "nothing to show: 0 to 100";
}

TEST_F(ChartWindowTest, TheConsumptionViewDrawsEachClosedTank) {
  // The car's two fill-ups of 10 litres, 50 km apart, close one tank of 20.00.
  m_program.AddFuel(m_car, "2006-04-10", 300, "50.00");
  // With the middle fill marked as not full, one tank runs from 31 March to 10 April: 10 + 10
  // litres over 300 - 200 km. Had it stayed full, there would be two tanks of 20.00 each, so the
  // row count is what tells the two cases apart.
  m_program.Database().Execute(L"update FuelLog set IsFull=0 where Date='2006-04-01';");
  auto chart = Open(m_car);
  HWND dlg = chart->Handle();
  ClickButton(dlg, IDC_CHART_CONSUMPTION);
  CMSChart view(GetDlgItem(dlg, IDC_CHART_CONTROL));
  ASSERT_EQ(view.ColumnCount(), 1);
  ASSERT_EQ(view.RowCount(), 1) << "the partial fill adds its litres to the next full tank";
  EXPECT_EQ(view.RowLabel(1), L"2006-04-10");
  EXPECT_DOUBLE_EQ(view.Data(1, 1), 20.0) << "20 litres over 100 km";
  EXPECT_EQ(view.ColumnLabel(1), L"油耗 平均20.00");
  EXPECT_DOUBLE_EQ(view.ValueAxisMaximum(), 20);

  ClickButton(dlg, IDC_CHART_ALL);
  EXPECT_EQ(view.ColumnCount(), 5) << "the money views come back whole";
  EXPECT_EQ(view.RowLabel(1), L"");
  EXPECT_EQ(ShownAmounts(dlg), (Amounts{100, 50, 550, 40, 60}));

  chart->SetCarID(m_emptyCar);
  ClickButton(dlg, IDC_CHART_CONSUMPTION);
  EXPECT_EQ(view.ColumnLabel(1), L"油耗：无满箱记录");
  EXPECT_DOUBLE_EQ(view.ValueAxisMaximum(), 100);
  EXPECT_TRUE(m_messages.Messages().empty());
}
