#include "ui/main/MainDlg.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <optional>
#include <thread>

#include "account/LoginDlg.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/SettingsDlg.h"
#include "data/FuelHistory.h"
#include "res/resource.h"
#include "ui/controls/WebAdDlg.h"
#include "ui/editors/VehicleDlg.h"
#include "ui/main/OdometerDlg.h"
#include "ui/main/ReminderListDlg.h"
#include "ui/main/FuelImporter.h"
#include "ui/main/FuelListColumn.h"
#include "ui/main/MapDlg.h"
#include "ui/main/MainFigures.h"
#include "ui/main/RecordExport.h"
#include "ui/main/RecordTabs.h"
#include "ui/main/ResultTableRows.h"
#include "ui/stats/ChartDlg.h"
#include "update/VersionCheck.h"
#include "win/Clock.h"
#include "win/DataExchange.h"
#include "win/Ini.h"
#include "win/MessageBox.h"
#include "win/Paths.h"

#ifndef MOTAVO_PRODUCT_SITE
#define MOTAVO_PRODUCT_SITE L"http://127.0.0.1:8765/"
#endif

namespace {
constexpr UINT_PTR kOnlineCheckTimer = 105;
constexpr UINT kOnlineCheckMs = 5000;
constexpr UINT_PTR kNoCarTimer = 107;
constexpr UINT kNoCarMs = 2000;
constexpr UINT kTrayIconId = 128;
constexpr UINT kTrayMessage = WM_USER + 200;
constexpr UINT kOnlineAnswerMessage = WM_APP + 1;
constexpr UINT kFirstPaintMessage = WM_APP + 2;
constexpr int kExpandHeight = 261;
constexpr PixelSize kAdPanelSize{300, 150};
constexpr COLORREF kPictureBackground = RGB(238, 236, 240);

constexpr int kCarControls[] = {IDC_MAIN_ADD,       IDC_MAIN_PROFILE,  IDC_MAIN_CHART,
                                IDC_MAIN_REMINDERS, IDC_MAIN_ODOMETER, IDC_MAIN_DELETE_CAR};

// One statement or figure from a format with integers only.
template <typename... Values>
std::wstring Format(const wchar_t* format, Values... values) {
  wchar_t text[512];
  int length = std::swprintf(text, 512, format, values...);
  return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

std::optional<std::string> CellOrNone(const ResultTable& table, int column) {
  const char* cell = table.Cell(0, column);
  if (!cell) return std::nullopt;
  return std::string(cell);
}

// Enter moves the focus on instead of pressing a button. The dialog loop
// hands every message to the message filter before it acts on it.
thread_local HWND t_enterWindow = nullptr;

LRESULT CALLBACK EnterFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && t_enterWindow && msg->message == WM_KEYDOWN &&
      msg->wParam == VK_RETURN &&
      (msg->hwnd == t_enterWindow || IsChild(t_enterWindow, msg->hwnd))) {
    HWND focus = GetFocus();
    if (focus && GetDlgCtrlID(focus) != IDOK) {
      SendMessageW(t_enterWindow, WM_NEXTDLGCTL, 0, FALSE);
      return TRUE;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

// Where the online check's answer goes; cleared when the window goes, so a
// check that ends later posts nowhere.
struct CMainDlg::OnlineCheckTarget {
  std::mutex lock;
  HWND window = nullptr;
};

CMainDlg::CMainDlg(HWND owner)
    : CDialog(IDD_MAIN, owner), m_database(&AppDatabase()), m_programFolder(GetAppDirectory()) {
  m_shownDigits.fill(-1);
}

CMainDlg::~CMainDlg() {
  // Destroyed here, while the derived object still handles its last messages.
  if (Handle()) DestroyWindow(Handle());
  for (HBITMAP bitmap : m_digitBitmaps)
    if (bitmap) DeleteObject(bitmap);
}

void CMainDlg::UseProgramFolder(CCarDatabase& database, const std::wstring& folder) {
  m_database = &database;
  m_programFolder = folder;
}

void CMainDlg::DoDataExchange(CDataExchange& dx) {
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

// ---- Opening ------------------------------------------------------------

bool CMainDlg::OnInit() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The menu object owns the menu bar; the window lets go of it when it goes.
  m_menuBar.LoadOwnerDrawMenu(IDR_MAIN_MENU);
  m_menuBar.SetBackColor(RGB(255, 255, 255));
  SetMenu(Handle(), m_menuBar.Handle());
  for (int big = 0; big < 2; ++big) {
    int size = GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
    auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_MOTAVO), IMAGE_ICON,
                                              size, size, LR_SHARED));
    SendMessageW(Handle(), WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  for (int digit = 0; digit < 10; ++digit)
    m_digitBitmaps[static_cast<std::size_t>(digit)] =
        LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_DIGIT_0 + digit));
  m_recordList.Attach(Item(IDC_MAIN_LIST));
  m_recordList.GetHeaderCtrl().LoadPictures({IDB_HEADER_BACK, IDB_HEADER_UP, IDB_HEADER_DOWN});
  m_recordTabs.Attach(Item(IDC_MAIN_TABS));
  m_carPicture.Attach(Item(IDC_MAIN_PICTURE));
  m_adPicture.Attach(Item(IDC_MAIN_AD_PICTURE));
  m_news.CreateInPlaceOf(Item(IDC_MAIN_BROWSER));
  m_onlineTarget = std::make_shared<OnlineCheckTarget>();
  m_onlineTarget->window = Handle();
  t_enterWindow = Handle();
  m_enterHook = SetWindowsHookExW(WH_MSGFILTER, EnterFilter, nullptr, GetCurrentThreadId());

  // The advertisement picture shows until an online check is accepted.
  ShowWindow(Item(IDC_MAIN_AD_PICTURE), SW_SHOW);
  ShowWindow(Item(IDC_MAIN_AD_PANEL), SW_HIDE);
  SetTimer(Handle(), kOnlineCheckTimer, kOnlineCheckMs, nullptr);

  ArrangeLowerPart();
  RECT window;
  GetWindowRect(Handle(), &window);
  int width = window.right - window.left;
  int height = window.bottom - window.top;
  SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  EnableVehicleControls(false);
  FillVehicleList();
  ToggleExpanded();
  InsertRecordTabs();
  ShowAdvertisement();
  NavigateNews();
  return false;  // ToggleExpanded gave the focus to the "=" button
}

// The lower part (tab bar, list, buttons) takes exactly the height that
// collapsing cuts off, whatever the font makes of the template's units and
// however tall the menu bar is.
void CMainDlg::ArrangeLowerPart() {
  auto place = [this](int id) {
    RECT rect;
    GetWindowRect(Item(id), &rect);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  constexpr int kMargin = 6;
  RECT tabs = place(IDC_MAIN_TABS);
  int bottom = tabs.top - kMargin + kExpandHeight;
  RECT button = place(IDC_MAIN_ADD);
  int buttonTop = bottom - kMargin - (button.bottom - button.top);
  for (int id : {IDC_MAIN_ADD, IDC_MAIN_MODIFY, IDC_MAIN_DELETE}) {
    RECT rect = place(id);
    SetWindowPos(Item(id), nullptr, rect.left, buttonTop, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT list = place(IDC_MAIN_LIST);
  for (HWND part : {Item(IDC_MAIN_LIST), m_news.Window()})
    SetWindowPos(part, nullptr, list.left, tabs.bottom + 2, list.right - list.left,
                 buttonTop - kMargin - tabs.bottom - 2, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT window, client;
  GetWindowRect(Handle(), &window);
  GetClientRect(Handle(), &client);
  SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left,
               (window.bottom - window.top) - client.bottom + bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Vehicle panel and expense summary ------------------------------------

void CMainDlg::EnableVehicleControls(bool on) {
  EnableWindow(Item(IDC_MAIN_TABS), on);
  UpdateListButtons();
  for (int id : kCarControls) EnableWindow(Item(id), on);
}

void CMainDlg::FillVehicleList() {
  m_listColumnCount = 0;
  ResultTable cars = m_database->Query(
      Format(L"select ID,Maker,Model,CarImage from VehicleInfo where IsDel ='0' and UserID=%d;",
             m_userId));
  if (cars.Rows() > 0)
    EnableVehicleControls(true);
  else
    ShowCarPicture(L"");
  HWND combo = Item(IDC_MAIN_CARS);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (int row = 0; row < cars.Rows(); ++row) {
    std::wstring name = VehicleName(cars.Text(row, 1), cars.Text(row, 2));
    auto index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), cars.Integer(row, 0));
  }
  if (cars.Rows() == 0) SetTimer(Handle(), kNoCarTimer, kNoCarMs, nullptr);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  OnVehicleChanged();
}

void CMainDlg::OnVehicleChanged() {
  HWND combo = Item(IDC_MAIN_CARS);
  auto selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  m_carId = selected == CB_ERR
                ? -1
                : static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  // A new car shows its first tab, so that the tab bar and the list agree.
  SelectTab(0);

  ResultTable car = m_database->Query(Format(
      L"select Maker,Model,PurchaseDate,CurrentOdometer,CarImage from VehicleInfo where ID=%d;",
      m_carId));
  if (car.Rows() > 0) {
    EnableVehicleControls(true);
    m_maker = car.Text(0, 0);
    m_maker.erase(std::remove(m_maker.begin(), m_maker.end(), L'\n'), m_maker.end());
    m_model = car.Text(0, 1);
    m_purchaseDate = car.Text(0, 2);
    m_odometerText = car.Text(0, 3);
    ShowOdometer();
    ShowCarPicture(car.Text(0, 4));
  } else {
    ShowCarPicture(L"");
    m_maker.clear();
    m_model.clear();
    m_purchaseDate.clear();
    m_odometerText = L"0";
    ShowOdometer();
  }
  RefreshSummary();
  UpdateData(false);
}

void CMainDlg::ShowOdometer() {
  std::array<int, 6> digits = OdometerDigits(m_odometerText);
  for (std::size_t position = 0; position < digits.size(); ++position) {
    if (m_shownDigits[position] == digits[position]) continue;
    m_shownDigits[position] = digits[position];
    HBITMAP previous = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(
        Handle(), IDC_MAIN_DIGIT_1 + static_cast<int>(position), STM_SETIMAGE, IMAGE_BITMAP,
        reinterpret_cast<LPARAM>(m_digitBitmaps[static_cast<std::size_t>(digits[position])])));
    // The template's own bitmap belongs to nobody once replaced; ours stay.
    if (previous &&
        std::find(m_digitBitmaps.begin(), m_digitBitmaps.end(), previous) == m_digitBitmaps.end())
      DeleteObject(previous);
  }
}

void CMainDlg::ShowCarPicture(const std::wstring& imageName) {
  std::wstring path = m_programFolder + L"Img\\" + (imageName.empty() ? L"Car.jpg" : imageName);
  if (!m_carPicture.Load(path)) return;
  m_carPicture.SetBkColor(kPictureBackground);
  PixelSize size = FitPicture(m_carPicture.GetSize(), kCarPictureBox);
  m_carPicture.SetDrawSize(size);
  m_carPicture.SetPaintRect({0, 0, size.width, size.height});
  SetWindowPos(Item(IDC_MAIN_PICTURE), nullptr, 0, 0, size.width, size.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_carPicture.Draw();
}

void CMainDlg::UpdateOdometer(int value) {
  m_odometerText = Format(L"%d", value);
  ShowOdometer();
  m_database->Execute(
      Format(L"update VehicleInfo set CurrentOdometer=%d where ID=%d;", value, m_carId));
  UpdateData(false);
  RunDueCheck();
}

int CMainDlg::RunDueCheck() {
  CReminderListDlg reminders(Handle(), *m_database);
  reminders.SetCarID(m_carId);
  int due = reminders.CheckDue();
  if (due) reminders.DoModal();
  return due;
}

void CMainDlg::RefreshSummary() {
  CalendarDate today = Today();
  wchar_t month[16];
  std::swprintf(month, 16, L"%04d-%02d%%", today.year, today.month);
  // The five sums in this order: maintenance, repair, fuel, other expenses, fees.
  const wchar_t* const kSums =
      L"select (select sum(Total) from maintenancelog where CarID=%d and isrepairtype=0%ls) as main,"
      L"(select sum(Total) from maintenancelog where CarID=%d and isrepairtype=1%ls) as mod,"
      L"(select sum(Cost) from FuelLog where CarID=%d%ls) as cost,"
      L"(select sum(Cost) from Paymentslog where CarID=%d and IsFeesType=0%ls) as fcost,"
      L"(select sum(Cost) from Paymentslog where CarID=%d and IsFeesType=1%ls) as pay;";
  auto sumsQuery = [&](const std::wstring& condition) {
    std::wstring sql(2048, L'\0');
    int length = std::swprintf(sql.data(), sql.size(), kSums, m_carId, condition.c_str(), m_carId,
                               condition.c_str(), m_carId, condition.c_str(), m_carId,
                               condition.c_str(), m_carId, condition.c_str());
    sql.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return sql;
  };
  auto sumsOf = [](const ResultTable& table) {
    MonthSums sums;
    if (table.Rows() == 0) return sums;
    sums.maintenance = CellOrNone(table, 0);
    sums.repair = CellOrNone(table, 1);
    sums.fuel = CellOrNone(table, 2);
    sums.otherExpenses = CellOrNone(table, 3);
    sums.fees = CellOrNone(table, 4);
    return sums;
  };

  MonthFigures figures =
      MonthFiguresFrom(sumsOf(m_database->Query(sumsQuery(std::wstring(L" and Date like '") +
                                                          month + L"'"))));
  m_monthMaintenance = figures.maintenance;
  m_monthRepair = figures.repair;
  m_monthFuel = figures.fuel;
  m_monthOther = figures.otherExpenses;
  m_monthFees = figures.fees;
  m_monthTotal = figures.total;

  MonthSums all = sumsOf(m_database->Query(sumsQuery(L"")));
  double overall = 0;
  for (const auto* sum : {&all.maintenance, &all.repair, &all.fuel, &all.otherExpenses, &all.fees})
    if (*sum) overall += std::atof((*sum)->c_str());
  m_overallTotal = FormatMoney(overall);
  RefreshStatistics(overall);
}

void CMainDlg::RefreshStatistics(double overallTotal) {
  // The payments log has no odometer: its query fails and it takes no part.
  const wchar_t* const kLogs[] = {
      L"select date,odometer from fuellog where CarID=%d  order by date desc;",
      L"select date,odometer from maintenancelog where CarID=%d  order by date desc;",
      L"select date,odometer from paymentslog where CarID=%d  order by date desc ;"};
  std::vector<LogSpan> spans;
  for (const wchar_t* query : kLogs) {
    ResultTable log = m_database->Query(Format(query, m_carId));
    if (log.Rows() == 0) continue;
    int last = log.Rows() - 1;
    spans.push_back({log.Cell(0, 0) ? log.Cell(0, 0) : "", log.Cell(last, 0) ? log.Cell(last, 0) : "",
                     log.Integer(0, 1), log.Integer(last, 1)});
  }
  Averages averages = AveragesFrom(overallTotal, spans);
  m_perMonth = averages.perMonth;
  m_perDay = averages.perDay;
  m_perKilometre = averages.perKilometre;

  CalendarDate today = Today();
  char month[16];
  std::snprintf(month, sizeof(month), "%04d-%02d", today.year, today.month);
  Consumption consumption = ComputeConsumption(LoadFuelHistory(*m_database, m_carId).fillUps);
  m_consumptionAll = ConsumptionFigure(AverageConsumption(consumption));
  m_consumptionMonth = ConsumptionFigure(AverageConsumption(consumption, month));
  UpdateData(false);
}

void CMainDlg::NewCar() {
  int carId = RunVehicleSheet(0);
  FillVehicleList();
  SelectCar(carId);
}

void CMainDlg::ChangeProfile() {
  int carId = RunVehicleSheet(1);
  if (carId <= 0) return;
  FillVehicleList();
  SelectCar(carId);
}

int CMainDlg::RunVehicleSheet(int mode) {
  if (m_vehicleSheet) return m_vehicleSheet(Handle(), mode, m_userId, m_carId);
  CVehicleDlg sheet(Handle(), *m_database, m_programFolder);
  sheet.SetUserID(m_userId);
  sheet.SetEditMode(mode);
  if (mode != 0) sheet.SetCarID(m_carId);
  return sheet.DoModal() == IDOK ? sheet.CarID() : 0;
}

// The car just stored is the one the user wants to see next.
void CMainDlg::SelectCar(int carId) {
  HWND combo = Item(IDC_MAIN_CARS);
  auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) != carId) continue;
    if (SendMessageW(combo, CB_GETCURSEL, 0, 0) == index) return;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    OnVehicleChanged();
    return;
  }
}

void CMainDlg::DeleteCar() {
  HWND combo = Item(IDC_MAIN_CARS);
  auto selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  m_carId = selected == CB_ERR
                ? -1
                : static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  if (ShowMessage(Handle(), L"请注意!\n该车辆的所有信息都将被删除!\n确定要删除吗?", MB_YESNO) !=
      IDYES)
    return;
  m_database->Execute(Format(L"Update VehicleInfo set IsDel = 1 where ID = %d;", m_carId));
  UpdateData(false);
  FillVehicleList();
}

void CMainDlg::ChangeOdometer() {
  COdometerDlg form(Handle());
  form.SetOdometer(static_cast<int>(std::wcstol(m_odometerText.c_str(), nullptr, 10)));
  form.DoModal();
  UpdateOdometer(form.GetOdometer());
  UpdateData(false);
}

// ---- Record tabs and list -------------------------------------------------

void CMainDlg::InsertRecordTabs() {
  HWND tabs = Item(IDC_MAIN_TABS);
  for (int tab = 0; tab < kRecordTabCount; ++tab) {
    std::wstring caption = RecordTabAt(tab).caption;
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
  }
}

int CMainDlg::SelectedTab() const {
  return static_cast<int>(SendMessageW(Item(IDC_MAIN_TABS), TCM_GETCURSEL, 0, 0));
}

void CMainDlg::SelectTab(int tab) {
  SendMessageW(Item(IDC_MAIN_TABS), TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  OnTabChanged();
}

void CMainDlg::OnTabChanged() {
  int tab = SelectedTab();
  if (tab < 0) tab = 0;  // before the tabs exist the list is the first tab's
  bool news = tab == kNewsTab;
  if (news) NavigateNews();
  ShowWindow(m_news.Window(), news ? SW_SHOW : SW_HIDE);
  ShowWindow(Item(IDC_MAIN_LIST), news ? SW_HIDE : SW_SHOW);
  // A tab switch changes no figure, so the panels are not rewritten.
  if (!news) LoadRecordList(tab);
}

void CMainDlg::LoadRecordList(int tab) {
  ResultTable table;
  if (tab != kNewsTab) table = m_database->Query(RecordListQuery(tab, m_carId));
  if (tab == kFuelTab) AddConsumptionColumn(table, *m_database, m_carId);
  m_recordList.SetRedraw(false);
  ClearRecordList();
  if (table.Rows() > 0)
    FillRecordList(std::move(table));
  else
    ShowDefaultColumns(tab);
  UpdateListButtons();
  m_recordList.SetRedraw(true);
}

void CMainDlg::ClearRecordList() {
  HWND list = Item(IDC_MAIN_LIST);
  m_recordList.ClearRecords();
  while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
  }
}

void CMainDlg::FillRecordList(ResultTable table) {
  HWND list = Item(IDC_MAIN_LIST);
  m_listColumnCount = table.Columns();
  for (int column = 0; column < m_listColumnCount; ++column) {
    std::wstring caption = table.Header(column);
    LVCOLUMNW item = {};
    item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    item.fmt = LVCFMT_LEFT;
    item.cx = 75;
    item.pszText = caption.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 0);  // the hidden ID
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 100);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(m_listColumnCount - 1), 120);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  m_recordList.SetRecords(std::make_unique<ResultTableRows>(std::move(table)));
}

void CMainDlg::ShowDefaultColumns(int tab) {
  HWND list = Item(IDC_MAIN_LIST);
  const std::vector<DefaultColumn>& columns = RecordTabAt(tab).emptyColumns;
  for (std::size_t index = 0; index < columns.size(); ++index) {
    std::wstring caption = columns[index].caption;
    LVCOLUMNW item = {};
    item.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    item.fmt = LVCFMT_LEFT;
    item.cx = columns[index].width;
    item.pszText = caption.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&item));
  }
  m_listColumnCount = static_cast<int>(columns.size());
}

int CMainDlg::SelectedRecordID() const { return m_recordList.SelectedRecordID(); }

void CMainDlg::UpdateListButtons() {
  bool selected = SendMessageW(Item(IDC_MAIN_LIST), LVM_GETSELECTEDCOUNT, 0, 0) > 0;
  EnableWindow(Item(IDC_MAIN_MODIFY), selected);
  EnableWindow(Item(IDC_MAIN_DELETE), selected);
}

void CMainDlg::EditRecord(int mode) {
  RecordEditRequest request;
  request.tab = SelectedTab();
  request.mode = mode;
  request.recordId = SelectedRecordID();
  request.carId = request.tab == kServiceCentreTab ? -1 : m_carId;
  request.repairType = request.tab == 0 ? 1 : 0;
  request.feesType = request.tab == 4 ? 1 : 0;
  RecordEditResult result = m_recordEditor ? m_recordEditor(Handle(), request)
                                           : RunRecordEditor(request);
  if (result.opened) {
    bool raisesOdometer = request.tab >= 0 && request.tab <= 2;
    if (raisesOdometer && std::wcstol(m_odometerText.c_str(), nullptr, 10) < result.odometer)
      UpdateOdometer(result.odometer);
    if (request.tab == 6) RunDueCheck();
  }
  LoadRecordList(SelectedTab());
  RefreshSummary();
}

RecordEditResult CMainDlg::RunRecordEditor(const RecordEditRequest& request) {
  return OpenRecordEditor(Handle(), *m_database, request);
}

void CMainDlg::ModifyRecord() {
  if (m_recordList.SelectedIndex() < 0) {
    ShowMessage(nullptr, L"请选择要修改的记录", MB_OK | MB_ICONWARNING);
    return;
  }
  EditRecord(1);
}

void CMainDlg::DeleteRecord() {
  int index = m_recordList.SelectedIndex();
  if (m_recordList.RowAt(index) < 0) {
    ShowMessage(nullptr, L"请选择要删除的记录", MB_OK | MB_ICONWARNING);
    EnableWindow(Item(IDC_MAIN_DELETE), FALSE);
    return;
  }
  if (ShowMessage(nullptr, L"确定要删除吗？", MB_YESNO | MB_ICONWARNING) != IDYES) return;
  int recordId = SelectedRecordID();
  m_recordList.DeleteItem(index);
  m_database->Execute(DeleteRecordStatement(SelectedTab(), recordId));
  UpdateListButtons();
  RefreshSummary();
}

void CMainDlg::ShowListMenu() { ShowPopupMenu(IDR_LIST_MENU); }

// The first popup of a menu resource, drawn by a CMenuEx that lives as long
// as the popup is open.
void CMainDlg::ShowPopupMenu(UINT menuId) {
  CMenuEx menu;
  menu.LoadOwnerDrawMenu(menuId);
  HMENU popup = GetSubMenu(menu.Handle(), 0);
  if (!popup) return;
  POINT at;
  GetCursorPos(&at);
  m_openPopup = &menu;
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
  m_openPopup = nullptr;
}

// Owner-drawn menu items and record tabs are drawn by their objects.
bool CMainDlg::DrawMenuOrTab(UINT message, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto& request = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    return m_menuBar.MeasureItem(request) || (m_openPopup && m_openPopup->MeasureItem(request));
  }
  const auto& request = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (request.CtlType == ODT_TAB && request.hwndItem == m_recordTabs.Window()) {
    m_recordTabs.DrawItem(request);
    return true;
  }
  return m_menuBar.DrawItem(request) || (m_openPopup && m_openPopup->DrawItem(request));
}

LRESULT CMainDlg::OnNotify(NMHDR& header) {
  if (header.idFrom == IDC_MAIN_TABS && header.code == TCN_SELCHANGE) {
    OnTabChanged();
    return 0;
  }
  if (header.idFrom != IDC_MAIN_LIST) return 0;
  LRESULT result = 0;
  if (m_recordList.OnNotify(header, result)) return result;
  switch (header.code) {
    case NM_CLICK:
    case LVN_ITEMCHANGED:
      UpdateListButtons();
      break;
    case NM_DBLCLK:
      if (SendMessageW(Item(IDC_MAIN_LIST), LVM_GETSELECTEDCOUNT, 0, 0) == 1) EditRecord(1);
      break;
    case NM_RCLICK:
      ShowListMenu();
      break;
    default:
      break;
  }
  return 0;
}

// ---- Commands, menus, tray and timers ------------------------------------

bool CMainDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_MAIN_CARS:
      if (code == CBN_SELCHANGE) OnVehicleChanged();
      return true;
    case IDC_MAIN_NEW_CAR:
      NewCar();
      return true;
    case IDC_MAIN_PROFILE:
      ChangeProfile();
      return true;
    case IDC_MAIN_DELETE_CAR:
      DeleteCar();
      return true;
    case IDC_MAIN_ODOMETER:
      ChangeOdometer();
      return true;
    case IDC_MAIN_ADD:
      EditRecord(0);
      return true;
    case IDC_MAIN_MODIFY:
      ModifyRecord();
      return true;
    case IDC_MAIN_DELETE:
      DeleteRecord();
      return true;
    case IDC_MAIN_REMINDERS:
      ShowDueReminders();
      return true;
    case IDC_MAIN_CHART:
      ShowChart();
      return true;
    case IDC_MAIN_HELP:
      OpenWithShell(L"Motavo.chm");
      return true;
    case IDC_MAIN_COMMUNITY:
      ShowCommunity();
      return true;
    case IDC_MAIN_EXPAND:
      ToggleExpanded();
      return true;
    default:
      return OnMenuCommand(id) || CDialog::OnCommand(id, code);
  }
}

bool CMainDlg::OnMenuCommand(int id) {
  // "记帐" entries of the main and tray menus: the tab, then a new record.
  struct BookEntry {
    int command;
    int tab;
  };
  static constexpr BookEntry kBook[] = {{ID_BOOK_REPAIR, 0}, {ID_BOOK_MAINTENANCE, 1},
                                        {ID_BOOK_FUEL, 2},   {ID_BOOK_FEES, 4},
                                        {ID_BOOK_OTHER, 5},  {ID_SET_SERVICE_CENTRE, 7}};
  for (const BookEntry& entry : kBook) {
    if (entry.command != id) continue;
    SelectTab(entry.tab);
    EditRecord(0);
    return true;
  }
  switch (id) {
    case ID_CAR_NEW:
      NewCar();
      return true;
    case ID_CAR_CHANGE:
      ChangeProfile();
      return true;
    case ID_CAR_DELETE:
      DeleteCar();
      return true;
    case ID_CAR_EXPORT:
      if (m_carId >= 0) RunRecordExport(Handle(), *m_database, m_carId);
      return true;
    case ID_CAR_IMPORT_FUEL:
      if (m_carId >= 0 && RunFuelImport(Handle(), *m_database, m_carId)) {
        LoadRecordList(SelectedTab());
        RefreshSummary();
      }
      return true;
    case ID_APP_EXIT:
    case ID_TRAY_EXIT:
      OnCancel();
      return true;
    case ID_VIEW_CHART:
      ShowChart();
      return true;
    case ID_HELP_ABOUT: {
      CAboutDlg about(Handle());
      about.DoModal();
      return true;
    }
    case ID_VIEW_REMINDERS:
      ShowDueReminders();
      return true;
    case ID_VIEW_COMMUNITY:
      ShowCommunity();
      return true;
    case ID_SET_SYSTEM: {
      CSettingsDlg settings(Handle());
      settings.DoModal();
      return true;
    }
    case ID_SET_UPGRADE:
      CheckForUpdate();
      return true;
    case ID_TRAY_HOME:
      OpenWithShell(MOTAVO_PRODUCT_SITE);
      return true;
    case ID_TRAY_ODOMETER:
      ChangeOdometer();
      return true;
    case ID_TRAY_OPEN:
      RestoreFromTray();
      return true;
    case ID_LIST_ADD:
      EditRecord(0);
      return true;
    case ID_LIST_MODIFY:
      ModifyRecord();
      return true;
    case ID_LIST_DELETE:
      DeleteRecord();
      return true;
    default:
      return false;
  }
}

void CMainDlg::CheckForUpdate() { CheckVersionAndLaunchUpdater(Handle()); }

void CMainDlg::OpenWithShell(const std::wstring& target) {
  // Failures are the shell's to report; the program says nothing.
  ShellExecuteW(Handle(), L"open", target.c_str(), L"", L"", SW_SHOWNORMAL);
}

void CMainDlg::ShowChart() {
  CChartDlg chart(Handle());
  chart.UseDatabase(*m_database);
  chart.SetCarID(m_carId);
  auto number = [](const std::wstring& text) { return std::wcstof(text.c_str(), nullptr); };
  chart.SetMonthTotals(number(m_monthMaintenance), number(m_monthRepair), number(m_monthFuel),
                       number(m_monthOther), number(m_monthFees), number(m_monthTotal));
  chart.DoModal();
}

void CMainDlg::ShowDueReminders() {
  if (RunDueCheck() == 0) ShowMessage(nullptr, L"目前没有任何定时提醒！", MB_OK | MB_ICONWARNING);
}

void CMainDlg::SendToTray() {
  if (!m_trayAdded) {
    NOTIFYICONDATAW icon = {};
    icon.cbSize = sizeof(icon);
    icon.hWnd = Handle();
    icon.uID = kTrayIconId;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = kTrayMessage;
    icon.hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                               MAKEINTRESOURCEW(IDI_MOTAVO), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    lstrcpynW(icon.szTip, L"单击右键打开", ARRAYSIZE(icon.szTip));
    m_trayAdded = Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
  }
  ShowWindow(Handle(), SW_HIDE);
}

void CMainDlg::RemoveTrayIcon() {
  if (!m_trayAdded) return;
  NOTIFYICONDATAW icon = {};
  icon.cbSize = sizeof(icon);
  icon.hWnd = Handle();
  icon.uID = kTrayIconId;
  Shell_NotifyIconW(NIM_DELETE, &icon);
  m_trayAdded = false;
}

void CMainDlg::RestoreFromTray() {
  ShowWindow(Handle(), SW_SHOW);
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  SetForegroundWindow(Handle());
}

void CMainDlg::ShowTrayMenu() {
  SetForegroundWindow(Handle());  // so the menu closes when the user clicks elsewhere
  ShowPopupMenu(IDR_TRAY_MENU);
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

void CMainDlg::ToggleExpanded() {
  HWND button = Item(IDC_MAIN_EXPAND);
  EnableWindow(button, FALSE);
  RECT window;
  GetWindowRect(Handle(), &window);
  int height = window.bottom - window.top + (m_expanded ? -kExpandHeight : kExpandHeight);
  SetWindowTextW(button, m_expanded ? L"▼" : L"▲");
  SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The old bottom border now lies inside the client area: erase it too.
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  m_expanded = !m_expanded;
  EnableWindow(button, TRUE);
  SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
}

void CMainDlg::ShowCommunity() {
  if (!m_expanded) ToggleExpanded();
  SelectTab(kNewsTab);
}

void CMainDlg::NavigateNews() {
  std::wstring address = ReadProfileText(L"Web", L"NewsURL", L"", 256) + LoginKeySuffix();
  m_news.Navigate(address);
}

void CMainDlg::ShowAdvertisement() {
  if (!m_adPicture.Load(m_programFolder + L"Source\\ad.gif")) return;
  PixelSize size = FitPicture(m_adPicture.GetSize(), kCarPictureBox);
  m_adPicture.SetDrawSize(size);
  m_adPicture.SetPaintRect({0, 0, size.width, size.height});
  SetWindowPos(Item(IDC_MAIN_AD_PICTURE), nullptr, 0, 0, size.width, size.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_adPicture.Draw();
}

void CMainDlg::CheckOnlineAccount() {
  // Paused while the answer is awaited; a refusal starts it again.
  KillTimer(Handle(), kOnlineCheckTimer);
  ResultTable account = m_database->Query(
      Format(L"select UserName,PassWord from UserInfo where ID=%d ", m_userId));
  if (account.Rows() == 0 || !m_onlineCheck) {
    OnOnlineAnswer(false);
    return;
  }
  std::thread([check = m_onlineCheck, target = m_onlineTarget, name = account.Text(0, 0),
               password = account.Text(0, 1)] {
    bool accepted = check(name, password) == L"1";
    std::lock_guard<std::mutex> hold(target->lock);
    if (target->window) PostMessageW(target->window, kOnlineAnswerMessage, accepted, 0);
  }).detach();
}

void CMainDlg::OnOnlineAnswer(bool accepted) {
  if (!accepted) {
    ShowWindow(Item(IDC_MAIN_AD_PANEL), SW_HIDE);
    ShowWindow(Item(IDC_MAIN_AD_PICTURE), SW_SHOW);
    SetTimer(Handle(), kOnlineCheckTimer, kOnlineCheckMs, nullptr);
    return;
  }
  // The web advertisement panel replaces the picture for the rest of the run.
  if (!m_adPanel) {
    auto panel = std::make_unique<CWebAdDlg>(Item(IDC_MAIN_AD_PANEL), IDD_WEB_AD,
                                              IDC_WEB_AD_BROWSER);
    if (!panel->Create()) return;  // no panel: the picture stays
    SetWindowPos(panel->Handle(), nullptr, 0, 0, kAdPanelSize.width, kAdPanelSize.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_adPanel = std::move(panel);
  }
  ShowWindow(Item(IDC_MAIN_AD_PANEL), SW_SHOW);
  ShowWindow(Item(IDC_MAIN_AD_PICTURE), SW_HIDE);
}

void CMainDlg::ShowNoCarPrompt() {
  KillTimer(Handle(), kNoCarTimer);
  CMapDlg guide(Handle());
  if (guide.DoModal() == IDOK) NewCar();
}

void CMainDlg::OnTimer(UINT_PTR id) {
  if (id == kOnlineCheckTimer) CheckOnlineAccount();
  if (id == kNoCarTimer) ShowNoCarPrompt();
}

bool CMainDlg::OnPaint() {
  // The due check waits until the window has painted itself once.
  if (!m_firstPaintDone && !IsIconic(Handle())) {
    m_firstPaintDone = true;
    PostMessageW(Handle(), kFirstPaintMessage, 0, 0);
  }
  return false;
}

void CMainDlg::Cleanup() {
  SetMenu(Handle(), nullptr);  // m_menuBar destroys it
  RemoveTrayIcon();
  KillTimer(Handle(), kOnlineCheckTimer);
  KillTimer(Handle(), kNoCarTimer);
  if (m_onlineTarget) {
    std::lock_guard<std::mutex> hold(m_onlineTarget->lock);
    m_onlineTarget->window = nullptr;
  }
  if (m_enterHook) UnhookWindowsHookEx(m_enterHook);
  m_enterHook = nullptr;
  if (t_enterWindow == Handle()) t_enterWindow = nullptr;
}

bool CMainDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The maximize box hides the window in the tray instead.
      if ((wParam & 0xFFF0) != SC_MAXIMIZE) return false;
      SendToTray();
      result = 0;
      return true;
    case WM_NCLBUTTONDBLCLK:
      result = 0;
      return wParam == HTCAPTION;
    case kTrayMessage:
      if (wParam != kTrayIconId) return false;
      if (lParam == WM_LBUTTONDBLCLK) RestoreFromTray();
      if (lParam == WM_RBUTTONUP) ShowTrayMenu();
      result = 0;
      return true;
    case kOnlineAnswerMessage:
      OnOnlineAnswer(wParam != 0);
      return true;
    case kFirstPaintMessage:
      RunDueCheck();
      return true;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      result = TRUE;
      return DrawMenuOrTab(message, lParam);
    case WM_DESTROY:
      Cleanup();
      return false;
    default:
      return false;
  }
}
