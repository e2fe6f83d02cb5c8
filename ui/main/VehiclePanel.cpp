/*
 * Keeps the main window's car list, car details and cost figures in step with the database.
 * Choosing a list entry sets m_carId, and the detail, sum and statistics queries then filter on
 * it. FillCarList leads into ShowChosenCar, which calls RefreshFigures and through it
 * RefreshStatistics. Results land in text members and reach the controls when UpdateData(false) on
 * the window runs Exchange; the picture and the odometer wheels are set directly. Attach must
 * therefore come before the first FillCarList.
 */
#include "ui/main/VehiclePanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "data/FuelHistory.h"
#include "res/resource.h"
#include "ui/controls/PictureFit.h"
#include "ui/editors/RecordRules.h"
#include "ui/editors/VehicleDlg.h"
#include "ui/main/MainFigures.h"
#include "ui/main/OdometerDlg.h"
#include "ui/main/ReminderListDlg.h"
#include "ui/stats/ChartDlg.h"
#include "win/Clock.h"
#include "win/ComboBox.h"
#include "win/DataExchange.h"
#include "win/Format.h"
#include "win/MessageBox.h"
#include "win/Paths.h"

namespace {
constexpr COLORREF kPictureBackground = RGB(238, 236, 240);

// Keeps SQL NULL apart from a stored number: sum() over no records is NULL and becomes an empty
// optional, not "0". It reads row 0, so the caller must have made sure there is one, as SumsOf
// does.
std::optional<std::string> CellOrNone(const ResultTable& table, int column) {
  const char* cell = table.Cell(0, column);
  if (!cell) return std::nullopt;
  return std::string(cell);
}

// Columns are taken by position, so the month query and the overall query must both select
// maintenance, repair, fuel, other expenses and fees in this order. A result without rows leaves
// all five unset.
MonthSums SumsOf(const ResultTable& table) {
  MonthSums sums;
  if (table.Rows() == 0) return sums;
  sums.maintenance = CellOrNone(table, 0);
  sums.repair = CellOrNone(table, 1);
  sums.fuel = CellOrNone(table, 2);
  sums.otherExpenses = CellOrNone(table, 3);
  sums.fees = CellOrNone(table, 4);
  return sums;
}
}  // namespace

CVehiclePanel::CVehiclePanel(CDialog& window, Owner& owner)
    : m_window(window),
      m_owner(owner),
      m_database(&AppDatabase()),
      m_programFolder(GetAppDirectory()) {}

// Only the address of the database is kept, so it must outlive its use here. The folder must end
// with a backslash, because ShowCarPicture appends "Img\" to it directly.
void CVehiclePanel::UseProgramFolder(CCarDatabase& database, const std::wstring& folder) {
  m_database = &database;
  m_programFolder = folder;
}

// Parsing stops at the first character that is no digit, and an empty text gives 0.
int CVehiclePanel::Odometer() const {
  return static_cast<int>(std::wcstol(m_odometerText.c_str(), nullptr, 10));
}

void CVehiclePanel::Attach() {
  m_wheels.Attach(m_window.Handle(), IDC_MAIN_DIGIT_1);
  m_carPicture.Attach(m_window.Item(IDC_MAIN_PICTURE));
}

void CVehiclePanel::Exchange(CDataExchange& dx) {
  dx.Text(IDC_MAIN_MAKER, m_maker);
  dx.Text(IDC_MAIN_MODEL, m_model);
  dx.Text(IDC_MAIN_PURCHASE_DATE, m_purchaseDate);
  dx.Text(IDC_MAIN_MONTH_MAINTENANCE, m_monthMaintenance);
  dx.Text(IDC_MAIN_MONTH_REPAIR, m_monthRepair);
  dx.Text(IDC_MAIN_MONTH_FUEL, m_monthFuel);
  dx.Text(IDC_MAIN_MONTH_FEES, m_monthFees);
  dx.Text(IDC_MAIN_MONTH_OTHER, m_monthOther);
  dx.Text(IDC_MAIN_MONTH_TOTAL, m_monthTotal);
  dx.Text(IDC_MAIN_TOTAL, m_overallTotal);
  dx.Text(IDC_MAIN_PER_DAY, m_perDay);
  dx.Text(IDC_MAIN_PER_MONTH, m_perMonth);
  dx.Text(IDC_MAIN_PER_KM, m_perKilometre);
  dx.Text(IDC_MAIN_CONSUMPTION_ALL, m_consumptionAll);
  dx.Text(IDC_MAIN_CONSUMPTION_MONTH, m_consumptionMonth);
}

void CVehiclePanel::FillCarList() {
  ResultTable cars = m_database->Query(
      FormatText(L"select ID,Maker,Model,CarImage from VehicleInfo where IsDel ='0' and UserID=%d;",
                 m_userId));
  if (cars.Rows() > 0)
    m_owner.OnCarAvailable();
  else
    ShowCarPicture(L"");
  HWND combo = m_window.Item(IDC_MAIN_CARS);
  ComboClear(combo);
  // The car's ID travels as the entry's data, so ChosenCarID does not depend on the position or
  // the wording of an entry.
  for (int row = 0; row < cars.Rows(); ++row)
    ComboAdd(combo, VehicleName(cars.Text(row, 1), cars.Text(row, 2)), cars.Integer(row, 0));
  if (cars.Rows() == 0) m_owner.OnNoCar();
  // Selecting from code raises no selection-change notification in Win32, hence the explicit
  // ShowChosenCar. With an empty list ChosenCarID falls back to -1, no row matches, and the
  // details are blanked.
  ComboSelect(combo, 0);
  ShowChosenCar();
}

int CVehiclePanel::ChosenCarID() const {
  return static_cast<int>(ComboSelectedData(m_window.Item(IDC_MAIN_CARS), -1));
}

void CVehiclePanel::ShowChosenCar() {
  m_carId = ChosenCarID();
  m_owner.OnCarChosen(m_carId);

  ResultTable car = m_database->Query(FormatText(
      L"select Maker,Model,PurchaseDate,CurrentOdometer,CarImage from VehicleInfo where ID=%d;",
      m_carId));
  if (car.Rows() > 0) {
    m_owner.OnCarAvailable();
    m_maker = car.Text(0, 0);
    m_maker.erase(std::remove(m_maker.begin(), m_maker.end(), L'\n'), m_maker.end());
    m_model = car.Text(0, 1);
    m_purchaseDate = car.Text(0, 2);
    m_odometerText = car.Text(0, 3);
    m_wheels.Show(m_odometerText);
    ShowCarPicture(car.Text(0, 4));
  } else {
    ShowCarPicture(L"");
    m_maker.clear();
    m_model.clear();
    m_purchaseDate.clear();
    m_odometerText = L"0";
    m_wheels.Show(m_odometerText);
  }
  RefreshFigures();
  m_window.UpdateData(false);
}

void CVehiclePanel::ShowCarPicture(const std::wstring& imageName) {
  std::wstring path = m_programFolder + L"Img\\" + (imageName.empty() ? L"Car.jpg" : imageName);
  std::optional<PixelSize> size = m_carPicture.ShowFitted(
      path, kCarPictureBox, CPictureEx::FitArea::Picture, kPictureBackground);
  // Without a size the control keeps its present one.
  if (!size) return;
  SetWindowPos(m_window.Item(IDC_MAIN_PICTURE), nullptr, 0, 0, size->width, size->height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// At 12000, a reading of 11500 changes nothing, while 12500 is stored and starts a due check.
void CVehiclePanel::RaiseOdometer(int reading) {
  if (Odometer() < reading) UpdateOdometer(reading);
}

void CVehiclePanel::UpdateOdometer(int value) {
  m_odometerText = std::to_wstring(value);
  m_wheels.Show(m_odometerText);
  // Stored before RunDueCheck, because the reminder dialog is handed the database and the car's ID
  // but not the new reading.
  m_database->Execute(
      FormatText(L"update VehicleInfo set CurrentOdometer=%d where ID=%d;", value, m_carId));
  m_window.UpdateData(false);
  RunDueCheck();
}

int CVehiclePanel::RunDueCheck() {
  CReminderListDlg reminders(m_window.Handle(), *m_database);
  reminders.SetCarID(m_carId);
  int due = reminders.CheckDue();
  if (due) reminders.DoModal();
  return due;
}

void CVehiclePanel::RefreshFigures() {
  CalendarDate today = Today();
  MonthFigures figures =
      MonthFiguresFrom(SumsOf(m_database->Query(MonthSumsQuery(m_carId, today.year, today.month))));
  m_monthMaintenance = figures.maintenance;
  m_monthRepair = figures.repair;
  m_monthFuel = figures.fuel;
  m_monthOther = figures.otherExpenses;
  m_monthFees = figures.fees;
  m_monthTotal = figures.total;

  MonthSums all = SumsOf(m_database->Query(OverallSumsQuery(m_carId)));
  double overall = 0;
  // The raw sums are added, not the formatted texts, so the averages start from an unrounded
  // total. Unset sums are skipped: "300.5", "1200" and "80" with two unset give 1580.5.
  for (const auto* sum : {&all.maintenance, &all.repair, &all.fuel, &all.otherExpenses, &all.fees})
    if (*sum) overall += std::atof((*sum)->c_str());
  m_overallTotal = FormatMoney(overall);
  RefreshStatistics(overall);
}

void CVehiclePanel::RefreshStatistics(double overallTotal) {
  std::vector<LogSpan> spans;
  for (const std::wstring& query : LogSpanQueries(m_carId)) {
    ResultTable log = m_database->Query(query);
    if (log.Rows() == 0) continue;
    // The span runs from the first row to the last, so the rows must arrive in order. A log with
    // one row starts and ends on the same record.
    int last = log.Rows() - 1;
    spans.push_back({log.Cell(0, 0) ? log.Cell(0, 0) : "",
                     log.Cell(last, 0) ? log.Cell(last, 0) : "", log.Integer(0, 1),
                     log.Integer(last, 1)});
  }
  Averages averages = AveragesFrom(overallTotal, spans);
  m_perMonth = averages.perMonth;
  m_perDay = averages.perDay;
  m_perKilometre = averages.perKilometre;

  CalendarDate today = Today();
  char month[16];
  // March 2024 becomes "2024-03"; the zero padding keeps the text at one width for the month's
  // average.
  std::snprintf(month, sizeof(month), "%04d-%02d", today.year, today.month);
  Consumption consumption = ComputeConsumption(LoadFuelHistory(*m_database, m_carId).fillUps);
  m_consumptionAll = ConsumptionFigure(AverageConsumption(consumption));
  m_consumptionMonth = ConsumptionFigure(AverageConsumption(consumption, month));
  // This also brings the sums set by RefreshFigures to the window.
  m_window.UpdateData(false);
}

void CVehiclePanel::NewCar() {
  int carId = RunVehicleSheet(EditMode::Add);
  FillCarList();
  SelectCar(carId);
}

void CVehiclePanel::ChangeProfile() {
  int carId = RunVehicleSheet(EditMode::Modify);
  // Leaving here on cancel keeps the current car chosen; FillCarList would move the choice to the
  // first one.
  if (carId <= 0) return;
  FillCarList();
  SelectCar(carId);
}

int CVehiclePanel::RunVehicleSheet(EditMode mode) {
  // An injected sheet replaces the dialog completely and has to follow the same result rule: the
  // stored car's ID, or 0.
  if (m_vehicleSheet) return m_vehicleSheet(m_window.Handle(), mode, m_userId, m_carId);
  CVehicleDlg sheet(m_window.Handle(), *m_database, m_programFolder);
  sheet.SetUserID(m_userId);
  sheet.SetEditMode(mode);
  if (mode == EditMode::Modify) sheet.SetCarID(m_carId);
  return sheet.DoModal() == IDOK ? sheet.CarID() : 0;
}

// The car just stored is the one the user wants to see next.
void CVehiclePanel::SelectCar(int carId) {
  HWND combo = m_window.Item(IDC_MAIN_CARS);
  int index = ComboFindData(combo, carId);
  // Nothing to do when the car is not listed, or when it is the entry FillCarList has just chosen
  // and shown.
  if (index < 0 || ComboSelection(combo) == index) return;
  ComboSelect(combo, index);
  ShowChosenCar();
}

void CVehiclePanel::DeleteCar() {
  m_carId = ChosenCarID();
  if (ShowMessage(m_window.Handle(), L"请注意!\n该车辆的所有信息都将被删除!\n确定要删除吗?",
                  MB_YESNO) != IDYES)
    return;
  // The row is only marked. FillCarList selects IsDel '0' and so leaves the car out from now on.
  m_database->Execute(FormatText(L"Update VehicleInfo set IsDel = 1 where ID = %d;", m_carId));
  m_window.UpdateData(false);
  FillCarList();
}

void CVehiclePanel::ChangeOdometer() {
  COdometerDlg form(m_window.Handle());
  form.SetOdometer(Odometer());
  form.DoModal();
  // Goes past RaiseOdometer on purpose of the command: a reading lower than the present one is
  // accepted here too.
  UpdateOdometer(form.GetOdometer());
  m_window.UpdateData(false);
}

void CVehiclePanel::ShowDueReminders() {
  if (RunDueCheck() == 0) ShowMessage(nullptr, L"目前没有任何定时提醒！", MB_OK | MB_ICONWARNING);
}

void CVehiclePanel::ShowChart() {
  CChartDlg chart(m_window.Handle());
  chart.UseDatabase(*m_database);
  chart.SetCarID(m_carId);
  // The displayed texts are parsed back, so the chart's month view works with the same rounded
  // amounts the main window shows.
  auto number = [](const std::wstring& text) { return std::wcstof(text.c_str(), nullptr); };
  chart.SetMonthTotals(number(m_monthMaintenance), number(m_monthRepair), number(m_monthFuel),
                       number(m_monthOther), number(m_monthFees), number(m_monthTotal));
  chart.DoModal();
}
