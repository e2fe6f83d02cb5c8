// Motavo's start-up line with stand-ins of the skin library (records its
// calls) and of the updater (leaves a marker), in a program folder of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "TestSupport.h"
#include "app/MotavoApp.h"
#include "win/Ini.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

// A final newline adds no empty entry, and empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool WaitForFile(const std::wstring& path, DWORD milliseconds) {
  return WaitUntil([&] { return FileExists(path); }, milliseconds);
}

class StartupTest : public testing::Test {
 protected:
  // FALSE lets the copy replace an existing file, which tests that install once per case rely on.
  // A failed assertion here leaves only this helper, not the calling test.
  void Install(const wchar_t* built, const wchar_t* as) {
    ASSERT_TRUE(CopyFileW((GetAppDirectory() + built).c_str(), (Folder() + as).c_str(), FALSE))
        << ToUtf8(built);
  }
  // Either library is installed as Facadix.dll, so the program loads it the same way; the partial
  // one lacks an export.
  void InstallDoubles(bool fullSkinLibrary = true) {
    Install(fullSkinLibrary ? L"fake_facadix.dll" : L"fake_facadix_partial.dll", L"Facadix.dll");
    Install(L"fake_novaleap.exe", L"Novaleap.exe");
  }
  const std::wstring& Folder() const { return m_folder.Path(); }
  std::wstring Marker() const { return Folder() + L"novaleap-started.txt"; }
  std::vector<std::string> SkinCalls() const {
    return Lines(ReadFileBytes(Folder() + L"facadix-calls.txt"));
  }

  TempFolder m_folder{L"motavo-startup"};
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
};

// The start-up line with the two dialogs replaced: records what ran and what
// had happened by the time the login would open.
class RecordingApp : public CMotavoApp {
 public:
  RecordingApp(int userId, std::wstring marker) : m_userId(userId), m_marker(std::move(marker)) {}
  LoginOutcome RunLogin() override {
    // The updater is a process of its own and may leave its marker late, hence the wait. As this
    // call blocks the start-up line, an updater started only after the login could not produce the
    // marker in time and the step would read "login, no updater".
    steps.push_back(WaitForFile(m_marker, 10000) ? "login after updater" : "login, no updater");
    steps.push_back(SkinLibrary() ? "login skinned" : "login unskinned");
    // The key is derived from the id, so the main window step shows that both were handed on: 7
    // gives "main window 7 ?key=k7". For -1 a key is returned too, so the id alone must keep the
    // main window closed.
    return {m_userId, L"?key=k" + std::to_wstring(m_userId)};
  }
  void RunMainWindow(const LoginOutcome& login) override {
    steps.push_back("main window " + std::to_string(login.userId) + " " + ToUtf8(login.loginKey));
  }
  std::vector<std::string> steps;

 private:
  int m_userId;
  std::wstring m_marker;
};

}  // namespace

TEST_F(StartupTest, RunsSkinUpdaterLoginMainWindowAndExitInOrder) {
  struct Case {
    const char* name;
    int userId;
    std::vector<std::string> steps;
  } cases[] = {
      {"admitted", 7, {"login after updater", "login skinned", "main window 7 ?key=k7"}},
      {"cancelled: no main window", -1, {"login after updater", "login skinned"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW((Folder() + L"facadix-calls.txt").c_str());
    DeleteFileW(Marker().c_str());
    // Copies over the library of the previous case, which works only because that run has unloaded
    // it; Windows does not let a loaded DLL be overwritten.
    InstallDoubles();
    RecordingApp app(c.userId, Marker());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.steps, c.steps);
    std::string thread = std::to_string(GetCurrentThreadId());
    // The first number is the thread passed in, the second the one making the call; both must be
    // this thread. "Unloaded" is recorded only when the host frees the library, not at process
    // end.
    EXPECT_EQ(SkinCalls(), (std::vector<std::string>{"InitFacadix " + thread + " on " + thread,
                                                     "LoadSkin xp.skin", "ExitFacadix",
                                                     "Unloaded"}));
    // The handle must be cleared as well, since it would otherwise refer to an unloaded library.
    EXPECT_EQ(app.SkinLibrary(), nullptr);
  }
}

TEST_F(StartupTest, WithoutTheSkinLibraryTheProgramRunsUnskinnedAndSilent) {
  Install(L"fake_novaleap.exe", L"Novaleap.exe");
  RecordingApp app(-1, Marker());
  app.Run();  // any message box would fail the test
  EXPECT_EQ(app.steps, (std::vector<std::string>{"login after updater", "login unskinned"}));
}

TEST_F(StartupTest, ASkinLibraryMissingAnExportIsNotStartedButUnloaded) {
  InstallDoubles(false);
  RecordingApp app(-1, Marker());
  app.Run();
  // No InitFacadix line means the exports are checked before the first one is used. The exit step
  // still runs ahead of unloading.
  EXPECT_EQ(SkinCalls(), (std::vector<std::string>{"ExitFacadix", "Unloaded"}));
}

TEST_F(StartupTest, OpenUpdateDecidesWhetherTheUpdaterStarts) {
  struct Case {
    const char* name;
    const char* config;  // nullptr: no config.ini
    bool starts;
  } cases[] = {
      {"no config.ini", nullptr, true},
      {"key missing", "[sys]\r\nWebLogin=1\r\n", true},
      {"1", "[sys]\r\nOpenUpdate=1\r\n", true},
      {"2", "[sys]\r\nOpenUpdate=2\r\n", true},
      {"0", "[sys]\r\nOpenUpdate=0\r\n", false},
      {"abc", "[sys]\r\nOpenUpdate=abc\r\n", false},
  };
  Install(L"fake_novaleap.exe", L"Novaleap.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(Marker().c_str());
    ASSERT_FALSE(FileExists(Marker())) << "the last case's marker could not be removed";
    // Removes the file of the previous row, so that the row with nullptr really runs without one.
    DeleteFileW((Folder() + L"config.ini").c_str());
    if (c.config) WriteFileBytes(Folder() + L"config.ini", c.config);
    CMotavoApp app;
    app.StartUpdater();
    // A marker that never comes can only be shown by waiting, so rows expecting no start take the
    // full 1.5 seconds; the others have up to 10.
    EXPECT_EQ(WaitForFile(Marker(), c.starts ? 10000 : 1500), c.starts);
  }
}

TEST_F(StartupTest, AMissingUpdaterIsNotReported) {
  MessageRecorder recorder;
  // The recorder has to exist before the updater is tried, or a message would go unrecorded.
  CMotavoApp app;
  app.StartUpdater();  // no Novaleap.exe here
  EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{});
}

// The real program: the updater starts before the login dialog shows, the
// skin library is started on the dialog's thread, and cancelling the login
// ends the run through the exit step.
TEST_F(StartupTest, MotavoShowsTheLoginAndEndsWhenItIsCancelled) {
  InstallDoubles();
  for (const wchar_t* file : {L"Motavo.exe", L"database.db"})
    ASSERT_TRUE(CopyFileW((DistFolder() + file).c_str(), (Folder() + file).c_str(), FALSE));
  WriteFileBytes(Folder() + L"config.ini", "[sys]\r\nWebLogin=0\r\nOpenUpdate=1\r\n");
  // A login dialog left over from an earlier run would confuse the search.
  ASSERT_EQ(FindWindowW(L"#32770", L"Motavo-登录"), nullptr);

  // The quotes keep a folder name with spaces in one piece. CreateProcessW may write into the
  // command line, so it gets the string's own buffer and not a literal.
  std::wstring command = L"\"" + Folder() + L"Motavo.exe\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  auto started = Clock::now();
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             Folder().c_str(), &startup, &process));
  HWND login = nullptr;
  while (!login && Clock::now() - started < std::chrono::seconds(20)) {
    login = FindWindowW(L"#32770", L"Motavo-登录");
    // A dialog exists before it is shown. Resetting the handle keeps the loop going until it is
    // visible, so a non-null login afterwards means on screen.
    if (!login || !IsWindowVisible(login)) {
      login = nullptr;
      Sleep(10);
    }
  }
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  ASSERT_NE(login, nullptr) << "the login dialog did not show";
  std::printf("login dialog on screen %.0f ms after start\n", seconds * 1000);
  EXPECT_TRUE(WaitForFile(Marker(), 30000)) << "the updater starts with the program";

  DWORD loginThread = GetWindowThreadProcessId(login, nullptr);
  std::vector<std::string> calls = SkinCalls();
  // Stops here if fewer than two calls were recorded, as the checks below index the first two.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "InitFacadix " + std::to_string(loginThread) + " on " +
                          std::to_string(loginThread));
  EXPECT_EQ(calls[1], "LoadSkin xp.skin");

  // Posted, not sent, so the test does not block on the other process; IDCANCEL acts like the
  // dialog's cancel button.
  PostMessageW(login, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
  // Starts at 1 so that a failed query cannot pass for a clean exit. The wait above comes first,
  // because a running process has no final code yet.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The list is read again after the process has ended, so nothing can be added to it any more.
  EXPECT_EQ(SkinCalls(), (std::vector<std::string>{calls[0], calls[1], "ExitFacadix", "Unloaded"}));
}
