// The notification-area icon and the target of worker threads' answers, on
// real windows.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "win/ReplyTarget.h"
#include "win/TrayIcon.h"

namespace {
constexpr UINT kAnswer = WM_APP + 7;

// A hidden top-level window of this thread; destroyed with the object.
struct TestWindow {
  HWND handle = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ~TestWindow() { DestroyWindow(handle); }
};

// Takes every waiting answer of the window from the queue; how many there were.
int TakeAnswers(HWND window) {
  int count = 0;
  MSG message;
  while (PeekMessageW(&message, window, kAnswer, kAnswer, PM_REMOVE)) ++count;
  return count;
}

// Posts once from a thread of its own, as a worker does; what Post returned.
bool PostFromWorker(const CReplyTarget::Poster& poster) {
  bool posted = false;
  std::thread([&] { posted = poster.Post(kAnswer, 1, 0); }).join();
  return posted;
}

bool IconShown(HWND window, UINT id) {
  NOTIFYICONDATAW icon = {};
  icon.cbSize = sizeof(icon);
  icon.hWnd = window;
  icon.uID = id;
  icon.uFlags = NIF_TIP;
  lstrcpynW(icon.szTip, L"?", ARRAYSIZE(icon.szTip));
  return Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE;
}
}  // namespace

TEST(ReplyTarget, AnAnswerReachesTheWindowOnlyWhileItIsTheTarget) {
  enum class Step { Set, NeverSet, Cleared, TargetObjectGone };
  struct Case {
    const char* name;
    Step step;
    bool arrives;
  } cases[] = {
      {"set: the answer arrives", Step::Set, true},
      {"never set: dropped", Step::NeverSet, false},
      {"cleared as the window goes: dropped", Step::Cleared, false},
      {"the window's object is gone, the worker's poster is not: dropped",
       Step::TargetObjectGone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window;
    auto target = std::make_unique<CReplyTarget>();
    if (c.step != Step::NeverSet) target->Set(window.handle);
    CReplyTarget::Poster poster = target->MakePoster();
    if (c.step == Step::Cleared) target->Clear();
    if (c.step == Step::TargetObjectGone) target.reset();
    EXPECT_EQ(PostFromWorker(poster), c.arrives);
    EXPECT_EQ(TakeAnswers(window.handle), c.arrives ? 1 : 0);
  }
}

TEST(ReplyTarget, NothingArrivesOnceClearHasReturned) {
  // A worker posting all the time: whatever it posts after Clear returns
  // would reach a handle the system may have given to another window.
  TestWindow window;
  CReplyTarget target;
  target.Set(window.handle);
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::thread worker([&, poster = target.MakePoster()] {
    while (!stop)
      if (!poster.Post(kAnswer, 0, 0)) ++refused;
  });
  Sleep(20);
  target.Clear();
  int beforeClear = TakeAnswers(window.handle);
  while (refused < 1000) Sleep(1);
  stop = true;
  worker.join();
  EXPECT_GT(beforeClear, 0) << "the worker posted while the window was the target";
  EXPECT_EQ(TakeAnswers(window.handle), 0) << "an answer arrived after Clear";
}

TEST(TrayIcon, ShowsOnceAndIsGoneAfterRemoveOrWithItsObject) {
  struct Case {
    const char* name;
    bool byDestructor;
  } cases[] = {{"Remove", false}, {"destructor", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window;
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    {
      CTrayIcon tray;
      ASSERT_TRUE(tray.Add(window.handle, 5, kAnswer, icon, L"tip"));
      EXPECT_TRUE(tray.IsShown());
      EXPECT_TRUE(IconShown(window.handle, 5));
      EXPECT_TRUE(tray.Add(window.handle, 5, kAnswer, icon, L"tip")) << "a second Add keeps it";
      if (!c.byDestructor) {
        tray.Remove();
        EXPECT_FALSE(tray.IsShown());
        EXPECT_FALSE(IconShown(window.handle, 5));
        tray.Remove();  // nothing left to remove
      }
    }
    EXPECT_FALSE(IconShown(window.handle, 5)) << "the icon outlived its object";
  }
}
