/*
 * Tests the main program's own version check, which either starts the updater or tells the user
 * that nothing is newer. Each test writes the local version and the manifest's address into a
 * fresh working directory, runs the check, and compares the programs started with the messages
 * recorded. A launcher passed to the check stands in for a real start, except in the last test,
 * which lets the check start a copy of the test double.
 */
#include <gtest/gtest.h>

#include "ServiceUnderTest.h"
#include "TestSupport.h"
#include "update/VersionCheck.h"
#include "win/Ini.h"
#include "win/Paths.h"

namespace {
constexpr const wchar_t* kNoNewer = L"已经是最新版本了，不需要升级";

class VersionCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_site.Running()) << "the update site fixture did not start";
    // Never shown; it only gives the message boxes an owner to compare with.
    m_window = CreateWindowW(L"STATIC", L"Motavo", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(m_window); }
  void Offer(const char* remote, const wchar_t* local) {
    // The counter gives each offer an address of its own, check/1/update.ini first, so no earlier
    // answer can be served for it.
    std::wstring path = L"check/" + std::to_wstring(++m_serial) + L"/update.ini";
    m_site.Publish(path, std::string("[Motavo]\r\nVERSION=") + remote + "\r\n");
    WriteProfileText(L"sys", L"Version", local);
    WriteProfileText(L"update", L"DownINIURL", m_site.Url(path));
  }
  // Runs the command and returns the programs it started.
  std::vector<std::wstring> RunCheck() {
    std::vector<std::wstring> started;
    CheckVersionAndLaunchUpdater(m_window,
                                 [&](const std::wstring& program) { started.push_back(program); });
    return started;
  }

  ServiceUnderTest m_site;
  TempFolder m_folder;
  // Declared after m_folder because it needs its path; being destroyed first, it also leaves the
  // folder before m_folder goes.
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
  HWND m_window = nullptr;
  int m_serial = 0;
};

TEST_F(VersionCheckTest, NewerVersionStartsTheUpdaterWithoutAMessage) {
  Offer("1.0.0.1", L"1.0.0.0");
  // Has to exist before the check runs, to catch its messages.
  MessageRecorder recorder;
  EXPECT_EQ(RunCheck(), std::vector<std::wstring>{L"Novaleap.exe"});
  EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(VersionCheckTest, EqualVersionSaysThereIsNothingNewer) {
  Offer("1.0.0.1", L"1.0.0.1");
  MessageRecorder recorder;
  EXPECT_TRUE(RunCheck().empty());
  ASSERT_EQ(recorder.Messages().size(), 1u);
  const MessageRecord& message = recorder.Messages()[0];
  EXPECT_EQ(message.text, kNoNewer);
  EXPECT_EQ(message.owner, m_window) << "owned by the main window";
  EXPECT_EQ(message.caption, L"Motavo");
  EXPECT_EQ(message.type, static_cast<UINT>(MB_OK)) << "no icon";
}

TEST_F(VersionCheckTest, UnreachableServerSaysThereIsNothingNewer) {
  // Nothing is expected to listen on this port, so the connection fails; the user is told the same
  // as for an equal version.
  WriteProfileText(L"update", L"DownINIURL", L"http://127.0.0.1:1/update.ini");
  MessageRecorder recorder;
  EXPECT_TRUE(RunCheck().empty());
  EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{kNoNewer});
}

TEST_F(VersionCheckTest, WithoutConfigBothMessagesFollowEachOther) {
  // Nothing was written to the working directory, so the check finds no address. The order of the
  // two messages counts.
  MessageRecorder recorder;
  EXPECT_TRUE(RunCheck().empty());
  ASSERT_EQ(recorder.Texts(), (std::vector<std::wstring>{L"获取更新信息失败！", kNoNewer}));
  const MessageRecord& address = recorder.Messages()[0];
  EXPECT_EQ(address.owner, nullptr);
  EXPECT_EQ(address.caption, L"Motavo");
  EXPECT_EQ(address.type, static_cast<UINT>(MB_OK | MB_ICONWARNING)) << "Motavo's own variant";
  EXPECT_EQ(recorder.Messages()[1].owner, m_window);
}

TEST_F(VersionCheckTest, TheShellFindsNovaleapInTheWorkingDirectory) {
  ASSERT_TRUE(CopyFileW((GetAppDirectory() + L"update_test_double.exe").c_str(),
                        (m_folder.Path() + L"Novaleap.exe").c_str(), FALSE));
  Offer("1.0.0.1", L"1.0.0.0");
  MessageRecorder recorder;
  // Without a launcher argument the check starts the program itself, so the marker file is the
  // proof.
  CheckVersionAndLaunchUpdater(m_window);
  std::wstring marker = m_folder.Path() + L"Novaleap.started";
  EXPECT_TRUE(WaitUntil([&] { return FileExists(marker); }, 30000))
      << "Novaleap.exe was not started";
  EXPECT_TRUE(recorder.Messages().empty());
  EXPECT_TRUE(WaitForProgramsIn(m_folder.Path(), 30000))
      << "the started program still holds the folder";
}
}  // namespace
