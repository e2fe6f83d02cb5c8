// Times the chart window on the main window's benchmark car (20,000 fuel
// records and 5,000 of every other kind): from "统计" to the chart on screen,
// one repaint of the chart, and the two periods that read the database, set
// against the bare sqlite3_get_table time of their statements.
//   ChartBench.exe [fuel records] [records per kind] [repeats]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "SeedProgram.h"
#include "data/CarDatabase.h"
#include "res/resource.h"
#include "sqlite3.h"
#include "ui/controls/MSChart.h"
#include "ui/main/MainDlg.h"
#include "ui/stats/ChartFigures.h"
#include "win/MessageBox.h"
#include "win/Text.h"

namespace {
constexpr int kRepaints = 200;
constexpr int kPeriodRepeats = 9;

bool IsChart(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return std::wstring(name) == kChartClassName;
}

// One run of the chart window, followed by hooks on the messages of this
// thread: the chart's first paint, then the first idle moment of the chart's
// modal loop, when everything is painted.
struct Run {
  double clicked = 0;
  double chartPainted = 0;
  double idle = 0;
  HWND dialog = nullptr;
  bool measureInside = false;
};
Run g_run;
std::vector<double> g_repaints, g_renders, g_history, g_range;

// Clicks a radio button of the open chart and paints what changed.
double TimeClick(HWND dialog, int id) {
  double start = Now();
  SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0);
  RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  return Now() - start;
}

void MeasureInside(HWND dialog) {
  HWND chart = GetDlgItem(dialog, IDC_CHART_CONTROL);
  for (int i = 0; i < kRepaints; ++i) {
    double start = Now();
    RedrawWindow(chart, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    g_repaints.push_back(Now() - start);
  }
  // The drawing alone, into a bitmap of the chart's size, without the copy to the screen.
  RECT client;
  GetClientRect(chart, &client);
  HDC screen = GetDC(chart);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  for (int i = 0; i < kRepaints; ++i) {
    double start = Now();
    SendMessageW(chart, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    GdiFlush();
    g_renders.push_back(Now() - start);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(chart, screen);
  SYSTEMTIME first = {}, last = {};
  first.wYear = 2001, first.wMonth = 1, first.wDay = 1;
  last.wYear = 2020, last.wMonth = 12, last.wDay = 31;
  DateTime_SetSystemtime(GetDlgItem(dialog, IDC_CHART_START), GDT_VALID, &first);
  DateTime_SetSystemtime(GetDlgItem(dialog, IDC_CHART_END), GDT_VALID, &last);
  for (int i = 0; i < kPeriodRepeats; ++i) {
    TimeClick(dialog, IDC_CHART_MONTH);
    g_history.push_back(TimeClick(dialog, IDC_CHART_ALL));
    TimeClick(dialog, IDC_CHART_MONTH);
    g_range.push_back(TimeClick(dialog, IDC_CHART_RANGE));
  }
}

// The chart's paint is posted, not sent: it is seen when the loop fetches it.
LRESULT CALLBACK WatchFetched(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && g_run.clicked > 0 && !g_run.chartPainted &&
      message->message == WM_PAINT && IsChart(message->hwnd)) {
    g_run.chartPainted = Now();
    g_run.dialog = GetParent(message->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The modal loop tells its owner when it has nothing left to do.
LRESULT CALLBACK WatchSent(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_ENTERIDLE && g_run.chartPainted &&
      !g_run.idle) {
    g_run.idle = Now();
    if (g_run.measureInside) MeasureInside(g_run.dialog);
    PostMessageW(g_run.dialog, WM_COMMAND, IDCANCEL, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  int fuel = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 20000;
  int perKind = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 5000;
  int repeats = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 15;
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                                         ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  SetMessageAnswerer([](const MessageRecord& message) {
    return (message.type & MB_YESNO) ? IDYES : IDOK;
  });
  SeededProgram program;
  program.AddLargeCar(fuel, perKind);
  std::printf("seeded %d fuel records and %d of every other kind\r\n", fuel, perKind);
  CCarDatabase database(program.Path());

  CMainDlg window;
  window.UseProgramFolder(database, program.Path());
  window.SetUserID(program.UserID());
  window.Create();
  ShowWindow(window.Handle(), SW_SHOW);
  RedrawWindow(window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

  HHOOK fetched = SetWindowsHookExW(WH_GETMESSAGE, WatchFetched, nullptr, GetCurrentThreadId());
  HHOOK sent = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchSent, nullptr, GetCurrentThreadId());
  std::vector<double> painted, onScreen;
  for (int i = 0; i <= repeats; ++i) {
    g_run = Run();
    g_run.measureInside = i == repeats;
    g_run.clicked = Now();
    // Returns when the chart window has closed again.
    SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(IDC_MAIN_CHART, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window.Handle(), IDC_MAIN_CHART)));
    if (i == repeats) break;  // that run measured inside the window
    painted.push_back(g_run.chartPainted - g_run.clicked);
    onScreen.push_back(g_run.idle - g_run.clicked);
  }
  UnhookWindowsHookEx(fetched);
  UnhookWindowsHookEx(sent);

  int car = program.CarID();
  std::printf("button to chart's paint fetched %7.1f ms (median of %d)\r\n", Median(painted),
              repeats);
  std::printf("button to window idle, shown   %8.1f ms (median of %d, slowest %.1f)\r\n",
              Median(onScreen), repeats, *std::max_element(onScreen.begin(), onScreen.end()));
  std::printf("one repaint of the chart       %8.2f ms (median of %d)\r\n", Median(g_repaints),
              kRepaints);
  std::printf("drawing alone, off screen      %8.2f ms (median of %d)\r\n", Median(g_renders),
              kRepaints);
  std::printf("统计全部 (query + repaint)     %8.1f ms   bare %6.1f ms\r\n", Median(g_history),
              Bare(program.Path(), {HistoryStatement(car)}, kPeriodRepeats));
  std::printf("date range 2001-2020           %8.1f ms   bare %6.1f ms\r\n", Median(g_range),
              Bare(program.Path(), {RangeStatement(car, {2001, 1, 1}, {2020, 12, 31})},
                   kPeriodRepeats));
  return 0;
}
