// Times one PaintFrame and one PaintButton (median of many calls) with the
// delivered skin. Run from dist/<target>/ so that xp.skin is found.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "skin/Facadix.h"
#include "skin/SkinButton.h"
#include "skin/SkinFrame.h"

namespace {
// Times each call on its own and takes the median, so a few calls interrupted by other work do not
// shift the result. It needs at least one call.
template <typename Work>
double MedianMicroseconds(int calls, Work work) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int i = 0; i < calls; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    // Counter ticks to microseconds: at 10,000,000 ticks a second, 25 ticks give 2.5.
    times.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
  }
  std::sort(times.begin(), times.end());
  // For an even count this is the upper of the two middle values: with 2000 calls, index 1000.
  return times[times.size() / 2];
}
}  // namespace

int main() {
  // The skin is set up for this thread before the windows are created on it; both are looked up by
  // handle further down.
  InitFacadix(GetCurrentThreadId());
  if (!LoadSkin("xp.skin")) {
    std::printf("xp.skin did not load (run from the dist folder)\n");
    return 1;
  }
  HWND dialog = CreateWindowExW(0, L"#32770", L"车辆档案 - 测量", WS_POPUP | WS_CAPTION | WS_SYSMENU |
                                WS_MINIMIZEBOX | WS_VISIBLE, 100, 100, 480, 360, nullptr, nullptr,
                                nullptr, nullptr);
  HWND button = CreateWindowExW(0, L"Button", L"保存(&S)", WS_CHILD | WS_VISIBLE, 20, 20, 75, 23,
                                dialog, nullptr, nullptr, nullptr);
  // A button made with CreateWindowExW starts with the system font, so it is given the GUI font.
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  CSkinFrame* frame = FindSkinFrame(dialog);
  CSkinButton* skinButton = FindSkinButton(button);
  const int calls = 2000;
  const double framePaint = MedianMicroseconds(calls, [&] { frame->PaintFrame(); });
  const double buttonPaint = MedianMicroseconds(calls, [&] { skinButton->PaintButton(); });
  std::printf("PaintFrame  (480x360 dialog): median %.1f us over %d calls\r\n", framePaint, calls);
  std::printf("PaintButton (75x23 button):   median %.1f us over %d calls\r\n", buttonPaint, calls);
  // The windows go before the skin library is shut down.
  DestroyWindow(dialog);
  ExitFacadix();
  return 0;
}
