// The real program on a damaged database.db: the offer of the newest good
// copy comes before the login; after 是 the copy's records are what the user
// logs in to, and closing the main window takes the day's copy.
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "BackupTestSupport.h"
#include "data/DatabaseBackup.h"
#include "res/resource.h"
#include "win/Clock.h"
#include "win/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

// The visible top-level window of the process with this caption and child.
HWND WaitForWindow(DWORD process, const std::wstring& caption, int child, int seconds = 30) {
  // The lambda stores each look in found, so the handle that ended the wait is the one returned.
  // When the time runs out, found is still null, and callers check for that before using it.
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindProcessWindow(process, caption, child)) != nullptr; },
            static_cast<DWORD>(seconds) * 1000);
  return found;
}

// Joins the captions of the direct children, one per line, so a test can search a message box for
// a text without knowing which control holds it.
std::wstring ChildTexts(HWND window) {
  std::wstring texts;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    texts += TextOf(child) + L"\n";
  return texts;
}

// Motavo.exe in the program folder; ended at the latest with the object.
class MotavoRun {
 public:
  explicit MotavoRun(const std::wstring& folder) {
    // The path is quoted because the folder may contain spaces. The text is kept in a string of
    // its own because CreateProcessW needs a writable command line buffer, which a literal is not.
    std::wstring command = L"\"" + folder + L"Motavo.exe\"";
    STARTUPINFOW startup = {sizeof(startup)};
    m_started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &m_process);
  }
  ~MotavoRun() {
    if (!m_started) return;
    // A wait of 0 ms only asks whether the process is still running. A test that stopped at a
    // failed ASSERT leaves it so, and it is ended here with 99, apart from the 0 of a normal end.
    if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(m_process.hProcess, 99);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  bool Started() const { return m_started; }
  DWORD Id() const { return m_process.dwProcessId; }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD WaitForExit() {
    WaitForSingleObject(m_process.hProcess, 20000);
    DWORD code = STILL_ACTIVE;
    // For a process still running after the 20 seconds this also gives STILL_ACTIVE, so a hang
    // shows up as a wrong exit code where the caller expects 0.
    GetExitCodeProcess(m_process.hProcess, &code);
    return code;
  }

 private:
  bool m_started = false;
  PROCESS_INFORMATION m_process = {};
};

}  // namespace

// Each answer gets a fresh folder and a process of its own. The file holds 3 repairs when the copy
// is taken and 5 when it is damaged, so a list of 3 after 是 can only come from the copy.
TEST(RecoveryRunTest, MotavoOffersTheCopyBeforeTheLoginAndCopiesAtClosing) {
  struct Case {
    const char* name;
    int answer;
  } cases[] = {{"是", IDYES}, {"否", IDNO}};
  // A fixed day in the past makes the date in the question predictable and keeps this copy's name
  // apart from the one taken at closing.
  const CalendarDate copyDay{2020, 1, 1};
  const CalendarDate today = Today();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeededFolder program;
    program.AddFuel(300);
    program.AddRepairs(3);
    ASSERT_EQ(CDatabaseBackup(program.Path()).TakeDailyCopy(copyDay),
              CDatabaseBackup::CopyResult::Taken);
    program.AddRepairs(2);  // after the copy: lost with the damaged file
    program.Damage();
    // Read after the damage: these exact bytes must turn up later, under the kept-aside name after
    // 是 or still in place after 否.
    std::string damaged = ReadFileBytes(program.Database());
    ASSERT_TRUE(CopyFileW((DistFolder() + L"Motavo.exe").c_str(),
                          (program.Path() + L"Motavo.exe").c_str(), FALSE));
    WriteFileBytes(program.Path() + L"config.ini", "[sys]\r\nWebLogin=0\r\nOpenUpdate=0\r\n");

    // Declared after the folder, so it is destroyed first and the process is ended before the
    // folder object goes.
    MotavoRun run(program.Path());
    ASSERT_TRUE(run.Started());
    // The main window has the same caption, so the child with the ID IDYES is what identifies the
    // question.
    HWND question = WaitForWindow(run.Id(), L"Motavo", IDYES);
    ASSERT_NE(question, nullptr) << "no offer of the copy";
    EXPECT_NE(ChildTexts(question).find(L"2020-01-01"), std::wstring::npos)
        << ToUtf8(ChildTexts(question));
    ASSERT_EQ(WaitForWindow(run.Id(), L"Motavo-登录", IDC_LOGIN_ACCOUNT, 0), nullptr)
        << "the login opened before the question was answered";
    // A message box takes WM_COMMAND with a button's ID as a click on that button. Posting returns
    // at once, so the test does not hang on whatever the program does next.
    PostMessageW(question, WM_COMMAND, static_cast<WPARAM>(c.answer), 0);

    HWND login = WaitForWindow(run.Id(), L"Motavo-登录", IDC_LOGIN_ACCOUNT);
    ASSERT_NE(login, nullptr) << "the run did not go on to the login";
    if (c.answer == IDYES) {
      EXPECT_EQ(TextOf(GetDlgItem(login, IDC_LOGIN_ACCOUNT)), kDemoUser);
      PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(login, IDOK)));
      HWND main = WaitForWindow(run.Id(), L"Motavo", IDC_MAIN_CARS);
      ASSERT_NE(main, nullptr) << "no main window after the login";
      EXPECT_EQ(TextOf(GetDlgItem(main, IDC_MAIN_CARS)), L"上海大众Polo1.4");
      // This message carries plain numbers and no pointers, so it can be sent to a list view in
      // another process.
      EXPECT_EQ(SendMessageW(GetDlgItem(main, IDC_MAIN_LIST), LVM_GETITEMCOUNT, 0, 0), 3)
          << "the repair list holds the copy's records";
      PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
    } else {
      PostMessageW(login, WM_COMMAND, IDCANCEL, 0);
    }
    // The files are looked at only after the process has ended, since the day's copy is made while
    // it closes.
    EXPECT_EQ(run.WaitForExit(), 0u);

    std::vector<std::wstring> files = FilesIn(program.Path());
    auto keptAside = std::find_if(files.begin(), files.end(), [](const std::wstring& name) {
      // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
      // rest of the name is left open.
      return name.rfind(L"database.db.damaged-", 0) == 0;
    });
    if (c.answer == IDYES) {
      EXPECT_EQ(FilesIn(program.Backup()),
                (std::vector<std::wstring>{BackupCopyName(copyDay), BackupCopyName(today)}))
          << "closing the main window takes the day's copy";
      // Must stop the test here, because the next line dereferences the iterator.
      ASSERT_NE(keptAside, files.end()) << "the damaged file was not kept";
      EXPECT_EQ(ReadFileBytes(program.Path() + *keptAside), damaged);
      EXPECT_EQ(FuelRows(program.Database()), 300);
    } else {
      // After 否 nothing may change: no file set aside, the damaged bytes still in place, and no
      // copy of the damaged database added at closing.
      EXPECT_EQ(keptAside, files.end());
      EXPECT_EQ(ReadFileBytes(program.Database()), damaged);
      EXPECT_EQ(FilesIn(program.Backup()), (std::vector<std::wstring>{BackupCopyName(copyDay)}));
    }
  }
}
