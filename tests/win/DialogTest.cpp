/*
 * Sends real window messages to a probe dialog and checks which handler ran, what the sender got
 * back and how the dialog ended. CProbeDlg logs its handler calls in calls, and its hooks let a
 * test throw, post or end the dialog from inside a handler. onCommand must be set before the
 * command is sent, and onInit before the window is created, since OnInit runs during creation. The
 * later tests follow a dialog's life: OK and Cancel, exceptions, modeless windows that go in
 * different ways, and a modal run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "win/DataExchange.h"
#include "win/Dialog.h"
#include "win/TestForms.h"

namespace {
// Numbers from WM_APP upward are left to applications, so neither message can be mistaken for a
// system one.
constexpr UINT kHandledMessage = WM_APP + 1;
constexpr UINT kIgnoredMessage = WM_APP + 2;
// Neither IDOK nor IDCANCEL, so a test's onCommand hook can decide what this command does.
constexpr int kOwnCommand = 9200;

// Records which handler each message reached; a test can make a handler
// throw or end the dialog.
class CProbeDlg : public CDialog {
 public:
  explicit CProbeDlg(HWND parent = nullptr) : CDialog(IDD_TEST_FORM, parent) {}

  std::vector<std::string> calls;
  int count = 7;
  HBRUSH brush = nullptr;
  std::function<void()> onInit;
  std::function<void(int id)> onCommand;

 protected:
  bool OnInit() override {
    calls.push_back("init");
    if (onInit) onInit();
    return CDialog::OnInit();
  }
  bool OnCommand(int id, int code) override {
    // Logged before the hook runs, so the call is on record even if the hook throws.
    calls.push_back("command " + std::to_string(id) + " " + std::to_string(code));
    if (onCommand) onCommand(id);
    // OK and Cancel depend on this call, because nothing in this class ends the dialog for them.
    return CDialog::OnCommand(id, code);
  }
  LRESULT OnNotify(NMHDR& header) override {
    calls.push_back("notify " + std::to_string(header.code));
    // Not 0, which is what an unhandled message gives, so the test can tell that this value
    // reached the sender.
    return 42;
  }
  void OnTimer(UINT_PTR id) override { calls.push_back("timer " + std::to_string(id)); }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    (void)lParam;
    if (message == kHandledMessage) {
      calls.push_back("message " + std::to_string(wParam));
      result = 7;
      return true;
    }
    // Without a brush the colour message falls through to false and counts as not handled.
    if (message == WM_CTLCOLORSTATIC && brush) {
      calls.push_back("colour");
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    return false;
  }
  // The starting count of 7 lies inside the range 1 to 100, so an untouched form can be read
  // without a refusal.
  void DoDataExchange(CDataExchange& dx) override { dx.Int(IDC_TEST_COUNT, count, 1, 100); }
};

LRESULT Send(const CDialog& dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(dialog.Handle(), message, wParam, lParam);
}

void Command(const CDialog& dialog, int id, int code = BN_CLICKED) {
  // The id goes in the low word and the notification code in the high word. The control's window
  // handle, normally in lParam, is left 0.
  Send(dialog, WM_COMMAND, MAKEWPARAM(id, code), 0);
}

TEST(DialogTest, MessagesReachTheirHandlersAndTheirResultsTheSender) {
  CProbeDlg dialog;
  dialog.brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  ASSERT_TRUE(dialog.Create());
  NMHDR header = {dialog.Item(IDC_TEST_NAME), IDC_TEST_NAME, static_cast<UINT>(NM_CLICK)};
  struct Row {
    const char* name;
    // A function, not a stored result: the message must go out inside the loop, after calls has
    // been cleared.
    std::function<LRESULT()> send;
    std::string call;  // what the dialog's handler saw, "" for none
    LRESULT result;    // what the sender got back
  };
  const Row rows[] = {
      {"a control's notification code comes with its id",
       [&] { return Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_TEST_NAME, EN_CHANGE), 0); },
       "command " + std::to_string(IDC_TEST_NAME) + " " + std::to_string(EN_CHANGE), 0},
      {"a notification's value goes back through the dialog's result",
       [&] { return Send(dialog, WM_NOTIFY, IDC_TEST_NAME, reinterpret_cast<LPARAM>(&header)); },
       "notify " + std::to_string(static_cast<UINT>(NM_CLICK)), 42},
      {"a timer", [&] { return Send(dialog, WM_TIMER, 5); }, "timer 5", 0},
      {"another message handled with a value",
       [&] { return Send(dialog, kHandledMessage, 3); }, "message 3", 7},
      {"a colour is returned directly, not through the dialog's result",
       [&] {
         // Windows uses the dialog procedure's own return value for WM_CTLCOLORSTATIC, whereas an
         // ordinary message's result is taken from DWLP_MSGRESULT.
         return Send(dialog, WM_CTLCOLORSTATIC, 0,
                     reinterpret_cast<LPARAM>(dialog.Item(IDC_TEST_FLAG)));
       },
       "colour", reinterpret_cast<LRESULT>(dialog.brush)},
      {"a message nobody handles", [&] { return Send(dialog, kIgnoredMessage); }, "", 0},
  };
  for (const Row& row : rows) {
    // Creating the dialog has already logged at least "init", and earlier rows have added their
    // calls.
    dialog.calls.clear();
    EXPECT_EQ(row.send(), row.result) << row.name;
    std::vector<std::string> expected;
    if (!row.call.empty()) expected.push_back(row.call);
    EXPECT_EQ(dialog.calls, expected) << row.name;
  }
  EXPECT_FALSE(dialog.IsEnded());
}

TEST(DialogTest, OkReadsTheFormAndCancelDoesNot) {
  struct Row {
    const char* name;
    const wchar_t* typed;
    int button;
    bool ended;
    // A dialog that is still open reports IDCANCEL, so the refused row expects that value together
    // with ended being false.
    INT_PTR result;
    // 7 is the member's starting value and means the form was not read; 12 means it was.
    int count;
    std::vector<std::wstring> messages;
  };
  const Row rows[] = {
      {"OK with a good form", L"12", IDOK, true, IDOK, 12, {}},
      {"OK with a refused field stays open", L"abc", IDOK, false, IDCANCEL, 7,
       {L"请键入一个整数。"}},
      {"Cancel leaves the members alone", L"12", IDCANCEL, true, IDCANCEL, 7, {}},
  };
  for (const Row& row : rows) {
    // Declared before the dialog, so it is destroyed after it and is still there while the dialog
    // closes.
    MessageRecorder recorder;
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetItemText(IDC_TEST_COUNT, row.typed);
    Command(dialog, row.button);
    EXPECT_EQ(dialog.IsEnded(), row.ended) << row.name;
    EXPECT_EQ(dialog.Result(), row.result) << row.name;
    EXPECT_EQ(dialog.count, row.count) << row.name;
    EXPECT_EQ(recorder.Texts(), row.messages) << row.name;
  }
}

TEST(DialogTest, AnExceptionInAHandlerIsShownAndTheDialogCarriesOn) {
  struct Row {
    const char* name;
    std::function<void()> fail;
    const wchar_t* shown;
  };
  const Row rows[] = {
      {"a standard exception shows its text",
       [] { throw std::runtime_error("数据库已锁定"); }, L"数据库已锁定"},
      {"anything else", [] { throw 3; }, L"Unexpected error"},
  };
  for (const Row& row : rows) {
    MessageRecorder recorder;
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.onCommand = [&](int id) {
      // Only this command fails. The IDCANCEL sent later passes through the same hook and must
      // still reach the base class.
      if (id == kOwnCommand) row.fail();
    };
    Command(dialog, kOwnCommand);
    ASSERT_EQ(recorder.Messages().size(), 1u) << row.name;
    EXPECT_EQ(recorder.Messages()[0].text, row.shown) << row.name;
    EXPECT_EQ(recorder.Messages()[0].owner, dialog.Handle()) << row.name;
    EXPECT_EQ(recorder.Messages()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR)) << row.name;
    // After the message the window must still exist, answer another message and close normally on
    // Cancel.
    EXPECT_TRUE(IsWindow(dialog.Handle())) << row.name;
    EXPECT_EQ(Send(dialog, kHandledMessage, 1), 7) << row.name << ": still answering";
    Command(dialog, IDCANCEL);
    EXPECT_TRUE(dialog.IsEnded()) << row.name;
  }
}

TEST(DialogTest, AModelessDialogEndsWhicheverWayItsWindowGoes) {
  struct Row {
    const char* name;
    std::function<void(CProbeDlg&)> end;
    // 55 can come only from the test's EndDialog call; a window that goes without one leaves
    // IDCANCEL.
    INT_PTR result;
  };
  const Row rows[] = {
      {"its own handler ends it", [](CProbeDlg& d) { Command(d, kOwnCommand); }, 55},
      {"its window is destroyed from outside", [](CProbeDlg& d) { DestroyWindow(d.Handle()); },
       IDCANCEL},
      {"its owner goes", [](CProbeDlg&) {}, IDCANCEL},
  };
  for (const Row& row : rows) {
    HWND owner = CreateWindowW(L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    CProbeDlg dialog(owner);
    ASSERT_TRUE(dialog.Create());
    dialog.onCommand = [&](int id) {
      if (id == kOwnCommand) dialog.EndDialog(55);
    };
    // Kept now because Handle() is null once the window has gone, and IsWindow needs the old
    // value.
    HWND window = dialog.Handle();
    row.end(dialog);
    // For the first two rows the dialog should be gone by now. In the third this is what ends it,
    // as Windows destroys owned windows together with their owner.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(window)) << row.name;
    EXPECT_EQ(dialog.Handle(), nullptr) << row.name;
    EXPECT_TRUE(dialog.IsEnded()) << row.name;
    EXPECT_EQ(dialog.Result(), row.result) << row.name;
  }
}

TEST(DialogTest, DestroyingAnOpenModelessDialogClosesItsWindow) {
  HWND window = nullptr;
  {
    // The inner scope runs the destructor while the dialog is still open; nothing else here closes
    // the window.
    CProbeDlg dialog;
    ASSERT_TRUE(dialog.Create());
    window = dialog.Handle();
  }
  EXPECT_FALSE(IsWindow(window));
}

TEST(DialogTest, AModalRunReturnsWhatEndedIt) {
  CProbeDlg dialog;
  // DoModal does not return until the dialog ends, so the ending command is queued from inside
  // OnInit. It is posted, not sent, so it is handled only after initialisation has finished.
  dialog.onInit = [&] { PostMessageW(dialog.Handle(), WM_COMMAND, kOwnCommand, 0); };
  dialog.onCommand = [&](int id) {
    if (id == kOwnCommand) dialog.EndDialog(1234);
  };
  EXPECT_EQ(dialog.DoModal(), 1234);
  EXPECT_EQ(dialog.Result(), 1234);
  EXPECT_TRUE(dialog.IsEnded());
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_EQ(dialog.calls.front(), "init");
}
}  // namespace
