/*
 * Checks how CToJudge reads its settings and how CheckUpdate decides, against the running update
 * service and against addresses that are wrong or do not answer. Configure writes the settings,
 * then a new CToJudge fetches the manifest, which is stored as update.ini in the temp folder. The
 * results expected here are 0 for a newer version, 1 for none and 3 for an address that is no web
 * address.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "HttpDoubles.h"
#include "ServiceUnderTest.h"
#include "TestSupport.h"
#include "update/ToJudge.h"
#include "win/Ini.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {
class ToJudgeTest : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running. The manifest lies in the common temp
  // folder, so one left by an earlier test is deleted; otherwise a check that nothing was fetched
  // could find the old file.
  void SetUp() override {
    ASSERT_TRUE(m_site.Running()) << "the update site fixture did not start";
    DeleteFileW(Manifest().c_str());
  }
  // An empty exe leaves the EXE setting as it is instead of clearing it, so a value from an
  // earlier call stays in force.
  void Configure(const std::wstring& version, const std::wstring& url,
                 const std::wstring& exe = L"") {
    WriteProfileText(L"sys", L"Version", version);
    WriteProfileText(L"update", L"DownINIURL", url);
    if (!exe.empty()) WriteProfileText(L"update", L"EXE", exe);
  }
  static std::wstring Manifest() { return GetTempFolder() + L"update.ini"; }

  ServiceUnderTest m_site;
  TempFolder m_folder;
  // Declared after m_folder because it uses its path. Members are destroyed in reverse order, so
  // this one ends before the folder does.
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
};

TEST_F(ToJudgeTest, ReadConfigGivesTheDefaultsWithoutAFile) {
  CToJudge judge;
  // Filled beforehand to show that ReadConfig replaces the contents and does not append. The order
  // is program name, version, manifest address.
  std::vector<std::wstring> values{L"left over"};
  judge.ReadConfig(values);
  EXPECT_EQ(values, (std::vector<std::wstring>{L"Motavo", L"1.0.0.0", L""}));
}

TEST_F(ToJudgeTest, ReadConfigCutsValuesTo254Bytes) {
  // The limit is in bytes, not characters: 130 times 程 at two bytes each is 260 and is cut to 127
  // characters, which is 254 bytes, while 300 times x is cut to 254 characters.
  Configure(L"1.0.0.0", std::wstring(300, L'x'), std::wstring(130, L'程'));
  CToJudge judge;
  std::vector<std::wstring> values;
  judge.ReadConfig(values);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], std::wstring(127, L'程'));
  EXPECT_EQ(values[2].size(), 254u);
}

// One published manifest and local version, with the result of CheckUpdate and the remote version
// expected from them.
struct ManifestCase {
  const char* name;
  const wchar_t* exe;        // EXE setting, "" for the default
  const char* manifest;      // what is published, or nullptr: the site answers with its error page
  const wchar_t* local;
  int result;
  const wchar_t* remote;
};

TEST_F(ToJudgeTest, ComparesTheManifestVersionOfTheProgramsSection) {
  const ManifestCase cases[] = {
      {"newer version offered", L"", "[Motavo]\r\nVERSION=1.0.0.1\r\n", L"1.0.0.0", 0, L"1.0.0.1"},
      {"equal version", L"", "[Motavo]\r\nVERSION=1.0.0.1\r\n", L"1.0.0.1", 1, L"1.0.0.1"},
      {"older version", L"", "[Motavo]\r\nVERSION=1.0.0.1\r\n", L"1.2.0.0", 1, L"1.0.0.1"},
      {"section named by EXE", L"Other", "[Motavo]\r\nVERSION=1.0.0.1\r\n[Other]\r\nVERSION=3.0\r\n",
       L"2.9.9.9", 0, L"3.0"},
      {"no section of this program", L"", "[Other]\r\nVERSION=9.0.0.0\r\n", L"1.0.0.0", 1,
       L"1.0.0.0"},
      {"missing manifest: the error page is stored, reads as 1.0.0.0", L"", nullptr, L"1.0.0.0", 1,
       L"1.0.0.0"},
      {"missing manifest, an older install is offered 1.0.0.0", L"", nullptr, L"0.9.0.0", 0,
       L"1.0.0.0"},
  };
  int index = 0;
  for (const ManifestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder of its own for each case, so the cases that publish nothing do not get the manifest
    // of an earlier one.
    std::wstring path = L"judge" + std::to_wstring(index++) + L"/update.ini";
    if (c.manifest) m_site.Publish(path, c.manifest);
    Configure(c.local, m_site.Url(path), c.exe);
    CToJudge judge;
    EXPECT_EQ(judge.CheckUpdate(), c.result);
    EXPECT_EQ(judge.GetRemoteVersion(), c.remote);
    EXPECT_EQ(judge.GetTempFolder(), GetTempFolder());
    std::string stored = ReadFileBytes(Manifest());
    if (!c.manifest)
      EXPECT_NE(stored.find("<html"), std::string::npos) << "the error page is stored as it came";
    else
      EXPECT_EQ(stored, c.manifest);
    // The case with EXE "Other" would otherwise reach into the next ones, because Configure skips
    // an empty exe.
    WriteProfileText(L"update", L"EXE", L"Motavo");
  }
}

TEST_F(ToJudgeTest, AddressThatIsNoWebAddressIsReportedWithTheErrorIcon) {
  const wchar_t* addresses[] = {L"", L"ftp://127.0.0.1/update.ini", L"update.ini",
                                L"file:///C:/update.ini", L"http://"};
  for (const wchar_t* address : addresses) {
    SCOPED_TRACE(ToUtf8(address));
    Configure(L"1.0.0.0", address);
    // A new recorder for each address, so exactly one message is expected each time. The count is
    // asserted before the first message is read.
    MessageRecorder recorder;
    CToJudge judge;
    EXPECT_EQ(judge.CheckUpdate(), 3);
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text, L"获取更新信息失败！");
    EXPECT_EQ(recorder.Messages()[0].caption, L"Motavo") << "the running program's caption";
    EXPECT_EQ(recorder.Messages()[0].owner, nullptr);
    EXPECT_EQ(recorder.Messages()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(FileExists(Manifest())) << "nothing was fetched";
  }
}

TEST_F(ToJudgeTest, ServerThatCannotBeReachedIsNotNewerAndSaysNothing) {
  // Accepts the connection but sends no answer, so the client's own time limit has to end the
  // wait. The first two addresses fail at connecting.
  CannedHttpServer silent(200, "", true);
  const std::wstring addresses[] = {
      L"http://127.0.0.1:1/update/update.ini",   // closed port
      L"https://127.0.0.1:1/update/update.ini",  // https is taken as a web address
      // connected, but the answer never comes
      L"http://127.0.0.1:" + std::to_wstring(silent.Port()) + L"/update/update.ini",
  };
  for (const std::wstring& address : addresses) {
    SCOPED_TRACE(ToUtf8(address));
    Configure(L"1.0.0.0", address);
    // A steady clock, so a change of the system time cannot falsify the duration. The limit of 20
    // seconds holds for each address on its own.
    auto start = std::chrono::steady_clock::now();
    CToJudge judge;
    EXPECT_EQ(judge.CheckUpdate(), 1);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0) << "an unreachable server must not hold the window for minutes";
    std::printf("  %s answered in %.1f s\n", ToUtf8(address).c_str(), seconds);
  }
}
}  // namespace
