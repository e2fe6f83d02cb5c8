/*
 * Checks that UniqueHandle closes a handle it owns exactly once and leaves alone what it does not
 * own. The table uses plain ints as handles, whose closes are appended to g_closed, so both their
 * number and their order can be compared; that list is shared and is cleared before each case. The
 * second test uses real kernel and GDI objects and asks Windows whether they are gone.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "win/Gdi.h"
#include "win/Handle.h"

namespace {
// A handle kind whose closes are written down, with 0 for none and -1 also
// never closed (as INVALID_HANDLE_VALUE is for files).
std::vector<int> g_closed;
struct RecordedTraits {
  using Type = int;
  static Type None() { return 0; }
  static bool Valid(Type handle) { return handle != 0 && handle != -1; }
  static void Close(Type handle) { g_closed.push_back(handle); }
};
using Recorded = UniqueHandle<RecordedTraits>;
}  // namespace

TEST(UniqueHandle, EveryHandleIsClosedOnceByItsLastOwner) {
  struct Case {
    const char* name;
    // The owners are locals of the function, so they are all destroyed when it returns and
    // g_closed is then complete.
    void (*run)();
    std::vector<int> closed;
  } cases[] = {
      {"closed at the end of its owner", [] { Recorded a(7); }, {7}},
      {"none and the failure value are never closed",
       [] {
         Recorded none;
         Recorded failed(-1);
         EXPECT_FALSE(none);
         EXPECT_FALSE(failed);
       },
       {}},
      {"reset closes the old one first",
       [] {
         Recorded a(1);
         // Closes 1 here; 2 follows when a goes out of scope, which gives {1, 2}.
         a.Reset(2);
         EXPECT_EQ(a.Get(), 2);
       },
       {1, 2}},
      {"a move hands it over, closed once",
       [] {
         Recorded a(3);
         Recorded b(std::move(a));
         EXPECT_FALSE(a);
         EXPECT_TRUE(b);
       },
       {3}},
      {"a move assignment closes what the target held",
       [] {
         Recorded a(4);
         Recorded b(5);
         // b closes its 5 at once and takes over 4, which it closes at the end. a is left with
         // none and adds nothing.
         b = std::move(a);
         EXPECT_EQ(b.Get(), 4);
       },
       {5, 4}},
      {"a released handle is the caller's",
       [] {
         Recorded a(6);
         EXPECT_EQ(a.Release(), 6);
       },
       {}},
  };
  for (const Case& c : cases) {
    g_closed.clear();
    c.run();
    EXPECT_EQ(g_closed, c.closed) << c.name;
  }
}

TEST(UniqueHandle, KernelAndGdiOwnersFreeTheirObjects) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(event);
  HANDLE copy = nullptr;
  // The copy keeps the event object alive, so the check below is about the one handle the owner
  // closed, not about the object.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  { KernelHandle owner(event); }
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(event, &flags)) << "the event's handle is still open";
  CloseHandle(copy);

  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so a test for null alone would
  // take this for an open file.
  KernelHandle failedFile(CreateFileW(L"Z:\\no\\such\\folder\\file", GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(failedFile) << "a failed CreateFile counts as no file";

  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  { GdiBrush owner(brush); }
  // GetObjectType gives 0 for a handle that no longer names a GDI object.
  EXPECT_EQ(GetObjectType(brush), 0u) << "the brush was not deleted";
}
