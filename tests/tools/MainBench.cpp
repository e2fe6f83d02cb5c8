// Times the main window on one car with 20,000 fuel records and 5,000 of
// every other kind: opening to the first complete paint, each tab switch, and
// the figures after a deleted record. Each is set against the bare
// sqlite3_get_table time of the same statements, measured in the same run.
//   MainBench.exe [fuel records] [records per kind] [export folder]
//   MainBench.exe --tab N [switches]   only the switch to tab N, timed many times
// The export goes into the temporary program folder, or into the export
// folder when one is given, where it stays to be compared.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "SeedProgram.h"
#include "data/CarDatabase.h"
#include "data/FuelHistory.h"
#include "res/resource.h"
#include "sqlite3.h"
#include "ui/main/FuelListColumn.h"
#include "ui/main/MainDlg.h"
#include "ui/main/RecordExport.h"
#include "ui/main/RecordTabs.h"
#include "win/Clock.h"
#include "win/MessageBox.h"
#include "win/Text.h"

namespace {
constexpr int kRepeats = 7;

std::wstring Format(const wchar_t* format, int car, const std::wstring& condition = L"") {
  wchar_t text[2048];
  const wchar_t* c = condition.c_str();
  std::swprintf(text, 2048, format, car, c, car, c, car, c, car, c, car, c);
  return text;
}

// The statements the window runs for its figures (see CMainDlg::RefreshSummary).
std::vector<std::wstring> SummaryStatements(int car) {
  const wchar_t* sums =
      L"select (select sum(Total) from maintenancelog where CarID=%d and isrepairtype=0%ls) as main,"
      L"(select sum(Total) from maintenancelog where CarID=%d and isrepairtype=1%ls) as mod,"
      L"(select sum(Cost) from FuelLog where CarID=%d%ls) as cost,"
      L"(select sum(Cost) from Paymentslog where CarID=%d and IsFeesType=0%ls) as fcost,"
      L"(select sum(Cost) from Paymentslog where CarID=%d and IsFeesType=1%ls) as pay;";
  CalendarDate today = Today();
  wchar_t month[32];
  std::swprintf(month, 32, L" and Date like '%04d-%02d%%'", today.year, today.month);
  return {Format(sums, car, month), Format(sums, car),
          Format(L"select date,odometer from fuellog where CarID=%d  order by date desc;", car),
          Format(L"select date,odometer from maintenancelog where CarID=%d  order by date desc;", car),
          Format(L"select date,odometer from paymentslog where CarID=%d  order by date desc ;", car)};
}

// Paints the whole window, as at opening.
void Paint(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

// Paints what a change made invalid, as the system does after it.
void PaintChanges(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

// Selects a tab as a click on it does, and paints what changed.
void SelectTab(HWND window, int tab) {
  HWND tabs = GetDlgItem(window, IDC_MAIN_TABS);
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  NMHDR change = {tabs, IDC_MAIN_TABS, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(window, WM_NOTIFY, IDC_MAIN_TABS, reinterpret_cast<LPARAM>(&change));
  PaintChanges(window);
}

// Each switch to the tab from its neighbour, timed.
std::vector<double> TabSwitchTimes(HWND window, int tab, int switches) {
  std::vector<double> times;
  for (int i = 0; i < switches; ++i) {
    SelectTab(window, tab == 0 ? 1 : 0);
    double start = Now();
    SelectTab(window, tab);
    times.push_back(Now() - start);
  }
  return times;
}

void Report(const char* what, double ms, double bare) {
  std::printf("%-28s %9.1f ms   bare %8.1f ms   ratio %5.2f\r\n", what, ms, bare, ms / bare);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  // "--tab N [switches]": only the switch to one tab, many times over, for
  // comparing two builds run in turn.
  int onlyTab = -1, switches = 41;
  if (argc > 2 && std::wstring(argv[1]) == L"--tab") {
    onlyTab = std::wcstol(argv[2], nullptr, 10);
    if (argc > 3) switches = std::max(1, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    argc = 1;
  }
  int fuel = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 20000;
  int perKind = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 5000;
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  SetMessageAnswerer([](const MessageRecord& message) {
    return (message.type & MB_YESNO) ? IDYES : IDOK;
  });
  SeededProgram program;
  double seedStart = Now();
  program.AddLargeCar(fuel, perKind);
  std::printf("seeded %d fuel records and %d of every other kind in %.0f ms\r\n", fuel, perKind,
              Now() - seedStart);
  int car = program.CarID();
  CCarDatabase database(program.Path());
  EnsureFuelFullColumn(database);  // as Motavo does at every start

  if (onlyTab < 0) {
    // Opening: the vehicle list and details, tab 0's list, the figures.
    std::vector<std::wstring> opening = {
        Format(L"select ID,Maker,Model,CarImage from VehicleInfo where IsDel ='0' and UserID=%d;",
               program.UserID()),
        RecordListQuery(0, car),
        Format(L"select Maker,Model,PurchaseDate,CurrentOdometer,CarImage from VehicleInfo where "
               L"ID=%d;",
               car)};
    for (const std::wstring& statement : SummaryStatements(car)) opening.push_back(statement);
    std::vector<double> openTimes;
    for (int i = 0; i < kRepeats; ++i) {
      CMainDlg window;
      window.UseProgramFolder(database, program.Path());
      window.SetUserID(program.UserID());
      double start = Now();
      window.Create();
      ShowWindow(window.Handle(), SW_SHOW);
      Paint(window.Handle());
      openTimes.push_back(Now() - start);
    }
    Report("open to first paint", Median(openTimes), Bare(program.Path(), opening, kRepeats));
  }

  CMainDlg window;
  window.UseProgramFolder(database, program.Path());
  window.SetUserID(program.UserID());
  window.Create();
  ShowWindow(window.Handle(), SW_SHOW);
  SendDlgItemMessageW(window.Handle(), IDC_MAIN_EXPAND, BM_CLICK, 0, 0);
  Paint(window.Handle());
  HWND list = GetDlgItem(window.Handle(), IDC_MAIN_LIST);
  if (onlyTab >= 0) {
    std::vector<double> times = TabSwitchTimes(window.Handle(), onlyTab, switches);
    std::sort(times.begin(), times.end());
    std::printf("tab %d, %d switches: median %.1f ms, quartiles %.1f to %.1f ms\r\n", onlyTab,
                switches, Median(times), times[times.size() / 4], times[times.size() * 3 / 4]);
    return 0;
  }
  for (int tab = 0; tab < kServiceCentreTab + 1; ++tab) {
    std::vector<double> times = TabSwitchTimes(window.Handle(), tab, kRepeats);
    char what[64];
    std::snprintf(what, 64, "tab %d (%d rows)", tab,
                  static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    Report(what, Median(times), Bare(program.Path(), {RecordListQuery(tab, car)}, kRepeats));
  }

  // What the fuel list's consumption column adds to its tab switch: the
  // list read alone, against the list read together with the partial fills
  // and the column worked out from them.
  std::vector<double> listTimes, columnTimes;
  for (int i = 0; i < kRepeats; ++i) {
    double start = Now();
    ResultTable alone = database.Query(RecordListQuery(kFuelTab, car));
    listTimes.push_back(Now() - start);
    start = Now();
    std::vector<ResultTable> tables =
        database.QueryTogether({RecordListQuery(kFuelTab, car), PartialFillsQuery(car)});
    AddConsumptionColumn(tables[0], tables[1]);
    columnTimes.push_back(Now() - start);
  }
  std::printf("%-28s %9.1f ms   list alone %4.1f ms   ratio %5.2f\r\n",
              "fuel list with its column", Median(columnTimes), Median(listTimes),
              Median(columnTimes) / Median(listTimes));

  // A deleted fuel record: the delete statement and the figures.
  SelectTab(window.Handle(), 2);
  std::vector<double> deleteTimes;
  for (int i = 0; i < kRepeats; ++i) {
    LVITEMW item = {};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    double start = Now();
    SendDlgItemMessageW(window.Handle(), IDC_MAIN_DELETE, BM_CLICK, 0, 0);
    PaintChanges(window.Handle());
    deleteTimes.push_back(Now() - start);
  }
  std::vector<std::wstring> afterDelete = {L"delete from FuelLog where ID=-1;"};
  for (const std::wstring& statement : SummaryStatements(car)) afterDelete.push_back(statement);
  Report("delete + RefreshSummary", Median(deleteTimes),
         Bare(program.Path(), afterDelete, kRepeats));

  // The export of the whole car: nine tables and the service history.
  std::vector<double> exportTimes;
  std::wstring folder = argc > 3 ? std::wstring(argv[3]) : program.Path() + L"export\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < kRepeats; ++i) {
    std::wstring error;
    double start = Now();
    if (!CRecordExport(database, car).WriteTo(folder, error)) return 1;
    exportTimes.push_back(Now() - start);
  }
  std::vector<std::wstring> exported;
  for (const wchar_t* table : {L"FuelLog", L"MaintenanceLog", L"PaymentsLog", L"ReminderList",
                               L"PartsBook", L"ChangedPartsLog"})
    exported.push_back(std::wstring(L"select * from ") + table + L";");
  Report("export of the car", Median(exportTimes), Bare(program.Path(), exported, kRepeats));
  return 0;
}
