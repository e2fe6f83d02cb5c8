// Opens the main window on a seeded copy of the program folder with a car of
// two years' records and presses "统计", for looking at the chart window.
// With --large, the main window's benchmark car instead (amounts far beyond the axis).
// --consumption shows the consumption view; --fuel-list opens no chart and
// shows the main window's fuel list instead; --export writes the car's
// records into a folder and opens no window.
//   ShowChart.exe [--large] [--all | --range YYYY-MM-DD YYYY-MM-DD | --consumption |
//                 --fuel-list | --export FOLDER] [--seconds N]
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "SeedProgram.h"
#include "data/CarDatabase.h"
#include "res/resource.h"
#include "ui/main/MainDlg.h"
#include "ui/main/RecordExport.h"
#include "win/Clock.h"

namespace {
enum class Mode { Month, All, Range, Consumption, FuelList };
Mode g_mode = Mode::Month;
SYSTEMTIME g_start = {}, g_end = {};
DWORD g_seconds = 0;
DWORD g_began = 0;

SYSTEMTIME ParseDate(const wchar_t* text) {
  SYSTEMTIME time = {};
  int y = 0, m = 0, d = 0;
  std::swscanf(text, L"%d-%d-%d", &y, &m, &d);
  time.wYear = static_cast<WORD>(y);
  time.wMonth = static_cast<WORD>(m);
  time.wDay = static_cast<WORD>(d);
  return time;
}

std::wstring Date(int year, int month, int day) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%04d-%02d-%02d", year, month, day);
  return text;
}

// Two years of a family car, ending this month: a fill-up about every ten
// days (the middle one of a month only topping up), a service twice a year, a
// few repairs, washing and parking, and the yearly insurance and taxes.
void AddTwoYears(CCarDatabase& database, int car) {
  CalendarDate today = Today();
  std::wstring sql;
  wchar_t row[256];
  for (int back = 0; back < 24; ++back) {
    int index = today.year * 12 + today.month - 1 - back;
    int year = index / 12, month = index % 12 + 1;
    int lastDay = back == 0 ? today.day : 28;
    for (int day = 3; day <= lastDay; day += 10) {
      double litres = 38 + (day + month) % 9;
      std::swprintf(row, 256,
                    L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,"
                    L"Comments,IsFull) values (%d,'%ls',%d,'93#',6.80,%.3f,%.2f,'',%d);",
                    car, Date(year, month, day).c_str(), 60000 - back * 1500 + day * 40, litres,
                    litres * 6.8, day == 13 ? 0 : 1);
      sql += row;
    }
    std::swprintf(row, 256,
                  L"insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) "
                  L"values (%d,0,'wash','%ls',%.2f,'');",
                  car, Date(year, month, 1).c_str(), 60.0 + back % 3 * 20);
    sql += row;
    if (month % 6 == 1 || back == 0) {
      std::swprintf(row, 256,
                    L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,Odometer,"
                    L"ServiceID,Comments,Total) values (%d,0,'service','%ls',%d,'','','%.2f');",
                    car, Date(year, month, 2).c_str(), 60000 - back * 1500, 680.0 + back * 5);
      sql += row;
    }
    if (back % 9 == 4) {
      std::swprintf(row, 256,
                    L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,Odometer,"
                    L"ServiceID,Comments,Total) values (%d,1,'repair','%ls',%d,'','','%.2f');",
                    car, Date(year, month, 12).c_str(), 60000 - back * 1500, 1850.0 + back * 40);
      sql += row;
    }
    if (month == 3 || back == 0) {
      std::swprintf(row, 256,
                    L"insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) "
                    L"values (%d,1,'insurance','%ls',%.2f,'');",
                    car, Date(year, month, 5).c_str(), back == 0 ? 320.0 : 4860.0);
      sql += row;
    }
  }
  database.Execute(sql);
}

BOOL CALLBACK FindWindows(HWND window, LPARAM found) {
  auto* windows = reinterpret_cast<std::pair<HWND, HWND>*>(found);
  if (GetDlgItem(window, IDC_MAIN_TABS)) windows->first = window;
  if (GetDlgItem(window, IDC_CHART_CONTROL)) windows->second = window;
  return TRUE;
}

// Runs inside the modal loops: opens the chart once, picks the period, and
// closes both windows after the given time.
void CALLBACK Drive(HWND, UINT, UINT_PTR timer, DWORD) {
  std::pair<HWND, HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), FindWindows, reinterpret_cast<LPARAM>(&windows));
  static bool opened = false, chosen = false;
  if (windows.first && !opened) {
    opened = true;
    if (g_mode != Mode::FuelList) {
      PostMessageW(windows.first, WM_COMMAND, MAKEWPARAM(IDC_MAIN_CHART, BN_CLICKED), 0);
      return;
    }
    SendDlgItemMessageW(windows.first, IDC_MAIN_EXPAND, BM_CLICK, 0, 0);
    HWND tabs = GetDlgItem(windows.first, IDC_MAIN_TABS);
    SendMessageW(tabs, TCM_SETCURSEL, 2, 0);
    NMHDR change = {tabs, IDC_MAIN_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(windows.first, WM_NOTIFY, IDC_MAIN_TABS, reinterpret_cast<LPARAM>(&change));
  }
  HWND chart = windows.second;
  if (chart && !chosen) {
    chosen = true;
    if (g_mode == Mode::All) SendDlgItemMessageW(chart, IDC_CHART_ALL, BM_CLICK, 0, 0);
    if (g_mode == Mode::Consumption)
      SendDlgItemMessageW(chart, IDC_CHART_CONSUMPTION, BM_CLICK, 0, 0);
    if (g_mode == Mode::Range) {
      DateTime_SetSystemtime(GetDlgItem(chart, IDC_CHART_START), GDT_VALID, &g_start);
      DateTime_SetSystemtime(GetDlgItem(chart, IDC_CHART_END), GDT_VALID, &g_end);
      SendDlgItemMessageW(chart, IDC_CHART_RANGE, BM_CLICK, 0, 0);
    }
  }
  if (g_seconds && GetTickCount() - g_began > g_seconds * 1000) {
    KillTimer(nullptr, timer);
    if (chart) PostMessageW(chart, WM_COMMAND, IDCANCEL, 0);
    if (windows.first) PostMessageW(windows.first, WM_COMMAND, ID_APP_EXIT, 0);
  }
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool large = false;
  std::wstring exportFolder;
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg == L"--large") large = true;
    if (arg == L"--all") g_mode = Mode::All;
    if (arg == L"--consumption") g_mode = Mode::Consumption;
    if (arg == L"--fuel-list") g_mode = Mode::FuelList;
    if (arg == L"--range" && i + 2 < argc) {
      g_mode = Mode::Range;
      g_start = ParseDate(argv[++i]);
      g_end = ParseDate(argv[++i]);
    }
    if (arg == L"--seconds" && i + 1 < argc) g_seconds = std::wcstoul(argv[++i], nullptr, 10);
    if (arg == L"--export" && i + 1 < argc) exportFolder = argv[++i];
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                                         ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  SeededProgram program;
  CCarDatabase database(program.Path());
  if (large) {
    program.AddLargeCar(20000, 5000);
  } else {
    database.Execute(L"insert into VehicleInfo (Maker,Model,PurchaseDate,CurrentOdometer,UserID) "
                     L"values ('上海大众','Polo 1.4','2005-06-01',60000," +
                     std::to_wstring(program.UserID()) + L");");
    AddTwoYears(database, static_cast<int>(database.LastInsertID()));
  }
  if (!exportFolder.empty()) {
    // Parts for the latest service and a comment as users write them.
    database.Execute(
        L"insert into PartsBook (CarID,PartDesc,PartNo,Price,Comments) values "
        L"(1,'机油滤芯','W712/75',45.00,'曼牌'),(1,'全合成机油 4L','5W-40',380.00,'');"
        L"insert into ChangedPartsLog (MaintenanceID,PartID,Qty,Cost) select max(ID),1,1,'45.00' "
        L"from MaintenanceLog where IsRepairType=0;"
        L"insert into ChangedPartsLog (MaintenanceID,PartID,Qty,Cost) select max(ID),2,1,'380.00' "
        L"from MaintenanceLog where IsRepairType=0;"
        L"update MaintenanceLog set Description='常规保养', ServiceID='城东修理厂', "
        L"Comments='检查刹车片, 还剩 \"6mm\" <下次更换>' where IsRepairType=0;");
    std::wstring error;
    bool written = CRecordExport(database, 1).WriteTo(exportFolder, error);
    std::fwprintf(stderr, L"export: %ls\n", written ? L"written" : error.c_str());
    return written ? 0 : 1;
  }
  CMainDlg window(nullptr);
  window.UseProgramFolder(database, program.Path());
  window.SetUserID(program.UserID());
  g_began = GetTickCount();
  SetTimer(nullptr, 0, 300, Drive);
  window.DoModal();
  return 0;
}
