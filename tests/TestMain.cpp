// Entry point of every test program: common controls, UTF-8 output, the data
// layer's reports shown as the program shows them, and a message answerer
// that fails the test instead of waiting for a user.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "app/MessageBoxReporter.h"
#include "win/MessageBox.h"
#include "win/Text.h"

namespace {
class NoUnexpectedMessages : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    SetMessageAnswerer([](const MessageRecord& message) {
      ADD_FAILURE() << "unexpected message box: " << ToUtf8(message.text);
      return IDCANCEL;
    });
  }
  void OnTestEnd(const testing::TestInfo&) override { SetMessageAnswerer(nullptr); }
};
}  // namespace

int main(int argc, char** argv) {
  SetConsoleOutputCP(CP_UTF8);
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                                         ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  MessageBoxReporter reporter;
  SetDataReporter(&reporter);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new NoUnexpectedMessages);
  return RUN_ALL_TESTS();
}
