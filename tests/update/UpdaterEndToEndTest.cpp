// Novaleap end to end: a program folder at version 1.0.0.0, the maker's service
// offering 1.0.0.1, the real updater started and answered through its windows.
#include <gtest/gtest.h>

#include <cstdio>

#include "CuttingProxy.h"
#include "ServiceUnderTest.h"
#include "TestSupport.h"
#include "UpdaterDriver.h"
#include "updater/FileHash.h"
#include "win/Ini.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {
// Old and new contents differ, so comparing a file with them tells which version the folder holds.
constexpr const char* kOldData = "old data 1.0.0.0";
constexpr const char* kOldKit = "old kit 1.0.0.0";
constexpr const char* kNewData = "new data 1.0.0.1 with more in it";
constexpr const char* kNewKit = "new kit 1.0.0.1";
// Compared whole with the first message box, so a change of wording or line breaks in the updater
// fails most of the tests below.
constexpr const wchar_t* kQuestion =
    L"检测到Motavo的最新版本\n\n了解最新版本特性请登录:http://127.0.0.1:8765/\n\n"
    L"是否现在升级成最新版本";
// Generous limits for another program to start or end on a loaded machine.
constexpr DWORD kProgramStartLimitMs = 30000;
constexpr DWORD kProgramEndLimitMs = 30000;

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  // compare() stops at the end of a shorter text, so "Mo" against the prefix "Motavo" gives false
  // and no exception.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Gives each test a program folder at the old version and a site that holds the new files. A test
// publishes its manifest with Offer(), plays the updater with Run() and then compares the folder,
// the recorded version and the manifest with what it expects. GoogleTest builds a new fixture for
// each test, so the folder starts fresh, but the manifest's path is the same for all of them.
class UpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_site.Running()) << "the update site fixture did not start";
    // A failed run leaves its manifest behind, and this path has nothing of the test in it, so one
    // from an earlier test could still be there. For the same reason these tests can't run side by
    // side.
    DeleteFileW(Manifest().c_str());
    ASSERT_TRUE(CopyFileW((DistFolder() + L"Novaleap.exe").c_str(), Program(L"Novaleap.exe").c_str(),
                          FALSE));
    ASSERT_TRUE(CopyFileW((GetAppDirectory() + L"update_test_double.exe").c_str(),
                          Program(L"Motavo.exe").c_str(), FALSE));
    WriteFileBytes(Program(L"Motavo.dat"), kOldData);
    WriteFileBytes(Program(L"Kit.dll"), kOldKit);
    // This version is the one the updater compares with the offer and the one Version() reads
    // back. The address leads to the test's own update.ini, which SetUp() doesn't publish: the
    // test has to do so before Run().
    WriteFileBytes(Program(L"config.ini"),
                   "[sys]\r\nVersion=1.0.0.0\r\n[update]\r\nEXE=Motavo\r\nDownINIURL=" +
                       ToUtf8(m_site.Url(Case() + L"update.ini")) + "\r\n");
    Publish(L"Motavo.dat", kNewData);
    Publish(L"Kit.dll", kNewKit);
  }
  void TearDown() override {
    // Printed only on failure, and before the wait below, which can take up to 30 seconds.
    if (HasFailure()) std::printf("What the driver saw:\n%s", m_timelines.c_str());
    // The updater's children (the restarted program) let go of the folder.
    EXPECT_TRUE(WaitForProgramsIn(m_folder.Path(), kProgramEndLimitMs))
        << "a program started from the folder is still running";
  }

  UpdaterRun Run(const UpdaterScript& script) {
    UpdaterRun run = RunUpdater(m_folder.Path(), script);
    // Appended, not assigned: a test with several runs prints them all when one of them fails.
    m_timelines += run.timeline;
    return run;
  }

  // Each test has a folder of its own on the site.
  std::wstring Case() const {
    // In NoFilesCompletesAtOnce this gives "NoFilesCompletesAtOnce/". current_test_info() is null
    // when no test is running, so the method may be called from SetUp(), a test body or
    // TearDown(), but not from static code.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return FromUtf8(info->name()) + L"/";
  }
  std::wstring Program(const std::wstring& name) const { return m_folder.Path() + name; }
  // Where the updater keeps its downloaded copy of update.ini: outside the program folder, so a
  // new m_folder doesn't clear it.
  static std::wstring Manifest() { return GetTempFolder() + L"update.ini"; }
  void Publish(const std::wstring& name, const std::string& bytes) {
    m_site.Publish(Case() + name, bytes);
  }
  // Builds the manifest lines of one file: index 1 with a hash gives FILE1=address and
  // SHA256_1=hash, each ended by CR LF. An empty hash leaves out the second line, which offers the
  // file unhashed. The index isn't checked against the other lines, so a test can leave a gap on
  // purpose.
  std::string FileLine(int index, const std::wstring& name, const std::string& hash = "") {
    std::string line = "FILE" + std::to_string(index) + "=" + ToUtf8(m_site.Url(Case() + name)) +
                       "\r\n";
    if (!hash.empty()) line += "SHA256_" + std::to_string(index) + "=" + hash + "\r\n";
    return line;
  }
  // The usual offer: both files with their hashes.
  std::string BothFiles() {
    // The hashes are taken from the constants that SetUp() publishes. A test that serves other
    // bytes under these names has to build its own lines.
    return FileLine(0, L"Motavo.dat", Sha256Hex(kNewData)) +
           FileLine(1, L"Kit.dll", Sha256Hex(kNewKit));
  }
  // Starts the program in the folder; true when it ran and ended well.
  bool ProgramRuns(const std::wstring& name) {
    // Motavo.exe gives Motavo.started; a name without a dot is kept whole, since substr() then
    // runs to the end.
    std::wstring marker = Program(name.substr(0, name.find_last_of(L'.')) + L".started");
    // A marker left by an earlier start would otherwise count as proof of this one.
    DeleteFileW(marker.c_str());
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + Program(name) + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        m_folder.Path().c_str(), &startup, &process))
      return false;
    CloseHandle(process.hThread);
    DWORD code = 1;
    // The exit code is read only after the process has ended; before that it would be
    // STILL_ACTIVE. code starts as 1, so it can't pass for success by itself.
    bool ended = WaitForSingleObject(process.hProcess, kProgramEndLimitMs) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(process.hProcess, &code);
    // A program left running would keep its file locked and make the wait in TearDown() fail as
    // well.
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return ended && code == 0 && FileExists(marker);
  }
  void Offer(const std::string& files) {
    Publish(L"update.ini", "[Motavo]\r\nVERSION=1.0.0.1\r\n" + files);
  }
  std::string Version() const {
    // The fallback "?" equals no version, so a lost key or file shows up as a failed comparison.
    return ToUtf8(ReadProfileText(L"sys", L"Version", L"?", 255, Program(L"config.ini")));
  }
  // Describes the folder after a failed run, for tests in which Motavo.dat and Kit.dll still had
  // their old contents. It uses EXPECT only, so one call reports all differences, and a
  // SCOPED_TRACE in the caller names the case.
  void ExpectNothingReplaced(const UpdaterRun& run) {
    EXPECT_EQ(run.buttonCaption, L"关闭(&C)");
    EXPECT_EQ(run.status, L"更新失败！");
    EXPECT_EQ(ReadFileBytes(Program(L"Motavo.dat")), kOldData);
    EXPECT_EQ(ReadFileBytes(Program(L"Kit.dll")), kOldKit);
    EXPECT_EQ(Version(), "1.0.0.0") << "a failed run keeps the recorded version";
    EXPECT_TRUE(FileExists(Manifest())) << "the manifest stays for the next attempt";
    // The .upg files are downloads waiting to take the place of the real ones; a failed run has to
    // clear them away too.
    EXPECT_FALSE(FileExists(Program(L"Motavo.dat.upg")));
    EXPECT_FALSE(FileExists(Program(L"Kit.dll.upg")));
  }

  ServiceUnderTest m_site;
  TempFolder m_folder{L"novaleap"};
  std::string m_timelines;
};

TEST(FileHash, MatchesKnownDigests) {
  TempFolder folder;
  struct {
    const char* content;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(folder.Path() + L"f", c.content);
    Sha256Digest digest{}, expected{};
    ASSERT_TRUE(Sha256OfFile(folder.Path() + L"f", digest));
    ASSERT_TRUE(ParseSha256Hex(FromUtf8(c.hex), expected));
    EXPECT_EQ(digest, expected) << c.content;
    // The manifests in this file get their hashes from this helper. If it were wrong, good
    // downloads would be refused and the mismatch cases would prove nothing.
    EXPECT_EQ(Sha256Hex(c.content), c.hex) << "the tests' own digests";
  }
}

TEST_F(UpdaterTest, NewVersionIsInstalledRecordedAndTheProgramRestarted) {
  Offer(BothFiles());
  // A leftover under the name the new download uses: it must neither stop the update nor end up as
  // Motavo.dat.
  WriteFileBytes(Program(L"Motavo.dat.upg"), "stale download of an earlier run");
  UpdaterScript script;
  // The default, IDCANCEL, would leave the dialog without starting the program, and the wait at
  // the end would fail.
  script.finalButton = IDOK;  // 完成(&O)
  UpdaterRun run = Run(script);

  // Comparing the whole list also proves that no error box followed the question.
  EXPECT_EQ(run.messages, std::vector<std::wstring>{kQuestion});
  EXPECT_TRUE(run.dialogShown);
  EXPECT_EQ(run.buttonCaption, L"完成(&O)");
  EXPECT_EQ(run.status, L"完成更新！");
  EXPECT_EQ(run.list, std::vector<std::wstring>{L"Motavo 1.0.0.1"});
  EXPECT_TRUE(run.exited) << "closing the dialog ends the updater";
  EXPECT_EQ(ReadFileBytes(Program(L"Motavo.dat")), kNewData);
  EXPECT_EQ(ReadFileBytes(Program(L"Kit.dll")), kNewKit);
  EXPECT_FALSE(FileExists(Program(L"Motavo.dat.upg")));
  EXPECT_EQ(Version(), "1.0.0.1");
  EXPECT_FALSE(FileExists(Manifest())) << "update.ini is deleted after a complete update";
  std::wstring restarted = Program(L"Motavo.started");
  // The updater has already ended here, but the program it started may need a moment before it
  // writes its marker.
  EXPECT_TRUE(WaitUntil([&] { return FileExists(restarted); }, kProgramStartLimitMs))
      << "Finish starts the main program again";
}

TEST_F(UpdaterTest, NoAnswerNoDialog) {
  Offer(BothFiles());
  UpdaterScript script;
  // The reply to the question is No, so the run has to end before the dialog opens.
  script.answer = [](const std::wstring&) { return IDNO; };
  UpdaterRun run = Run(script);
  EXPECT_EQ(run.messages, std::vector<std::wstring>{kQuestion});
  EXPECT_FALSE(run.dialogShown);
  // True only if the updater ended by itself; a driver that ran into its time limit leaves it
  // false.
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(ReadFileBytes(Program(L"Motavo.dat")), kOldData);
}

TEST_F(UpdaterTest, NothingNewerEndsWithoutAQuestion) {
  Publish(L"update.ini", "[Motavo]\r\nVERSION=1.0.0.0\r\n" + BothFiles());
  UpdaterRun run = Run(UpdaterScript());
  EXPECT_TRUE(run.messages.empty());
  EXPECT_FALSE(run.dialogShown);
  EXPECT_TRUE(run.exited);
}

// One way for the second file to fail while the first one is fine.
struct FailureCase {
  const char* name;
  const char* served;           // what the site holds for the second file (Served())
  bool kitHashed;               // whether the manifest carries its hash
  const wchar_t* kitName;       // the second file's name in its address
  const wchar_t* message;       // the start of the message shown, "" for none
};

// The second file as the site holds it: "missing", "changed" (its last byte),
// "truncated" (its first half) or "" (as it should be).
std::string Served(const std::string& served, std::string bytes) {
  if (served == "changed") bytes.back() = static_cast<char>(bytes.back() ^ 0xFF);
  if (served == "truncated") bytes.resize(bytes.size() / 2);
  return bytes;
}

// Motavo.dat downloads well in the first six and the refused name or bad file comes second, so an
// updater that installed files one at a time would be caught with a new Motavo.dat. SetUp() runs
// once for all cases: each of them relies on the one before having changed nothing.
TEST_F(UpdaterTest, FailedRunReplacesNothing) {
  const FailureCase cases[] = {
      {"download not found", "missing", false, L"Kit.dll", L"Download failed.  Error = 0x"},
      {"hash mismatch", "changed", true, L"Kit.dll", L"Download failed.  Error = 0x80091007"},
      {"truncated file", "truncated", true, L"Kit.dll", L"Download failed.  Error = 0x80091007"},
      {"traversal name", "", true, L"..\\Kit.dll", L""},
      {"drive name", "", true, L"C:Kit.dll", L""},
      {"device name", "", true, L"NUL", L""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before must leave its manifest behind, as ExpectNothingReplaced() checks, so it is
    // removed here to start this case without one.
    DeleteFileW(Manifest().c_str());
    // Each case gets a folder of its own: "hash mismatch" becomes "hash_mismatch/Kit.dll". The
    // missing file is then really missing, even though other cases publish a Kit.dll. Spaces are
    // replaced because an address can't contain them as they are.
    std::wstring kit = FromUtf8(c.name) + L"/" + c.kitName;
    for (wchar_t& ch : kit)
      if (ch == L' ') ch = L'_';
    if (std::string(c.served) != "missing") Publish(kit, Served(c.served, kNewKit));
    Offer(FileLine(0, L"Motavo.dat", Sha256Hex(kNewData)) +
          FileLine(1, kit, c.kitHashed ? Sha256Hex(kNewKit) : ""));
    UpdaterRun run = Run(UpdaterScript());
    // ASSERT, because the next line reads the first element.
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages[0], kQuestion);
    // An empty message means that no second box may appear; the failure then shows only in the
    // dialog's button and status, which ExpectNothingReplaced() checks.
    if (*c.message) {
      ASSERT_EQ(run.messages.size(), 2u);
      EXPECT_TRUE(StartsWith(run.messages[1], c.message)) << ToUtf8(run.messages[1]);
    } else {
      EXPECT_EQ(run.messages.size(), 1u) << "a refused name fails before any download";
    }
    ExpectNothingReplaced(run);
    EXPECT_FALSE(FileExists(GetTempFolder() + L"Kit.dll")) << "nothing written outside";
  }
}

// The line drops in the middle of the new program file: the relay in front of
// the service passes the first part of its body, then ends the connection.
TEST_F(UpdaterTest, ADownloadCutShortInstallsNothingAndARetrySucceeds) {
  // Kept for comparison after each cut and as the base of the new build.
  const std::string oldProgram = ReadFileBytes(Program(L"Motavo.exe"));
  // A new build that still runs: the old one with more data after its image.
  std::string newProgram = oldProgram;
  // 300 KiB of varied bytes: i = 0 gives 0, and i = 1 gives 7919 >> 5 = 247.
  for (std::size_t i = 0; i < 300u * 1024; ++i) newProgram += static_cast<char>(i * 7919 >> 5);
  Publish(L"Motavo.exe", newProgram);
  const std::size_t kPassed = 100 * 1024;
  // Both ways a connection can end early, each with and without a hash. Without one, the updater
  // can't find the missing part by comparing digests and has to notice the broken transfer itself.
  struct Drop {
    const char* name;
    CuttingProxy::Cut cut;
    bool hashed;  // whether the manifest carries the file's hash
  } drops[] = {
      {"closed mid-file, hash in the manifest", CuttingProxy::Cut::Close, true},
      {"closed mid-file, no hash", CuttingProxy::Cut::Close, false},
      {"reset mid-file, hash in the manifest", CuttingProxy::Cut::Reset, true},
      {"reset mid-file, no hash", CuttingProxy::Cut::Reset, false},
  };
  for (const Drop& c : drops) {
    SCOPED_TRACE(c.name);
    DeleteFileW(Manifest().c_str());
    // Only the program file goes through the relay; the manifest and Motavo.dat come straight from
    // the site. The relay has to outlive the run below, so it belongs to the loop body.
    CuttingProxy relay(m_site.Port(), kPassed, c.cut);
    std::string program = "FILE1=" + ToUtf8(m_site.Url(Case() + L"Motavo.exe", relay.Port())) + "\r\n";
    if (c.hashed) program += "SHA256_1=" + Sha256Hex(newProgram) + "\r\n";
    Offer(FileLine(0, L"Motavo.dat", Sha256Hex(kNewData)) + program);
    UpdaterRun run = Run(UpdaterScript());
    // Without this check, a run that failed for some other reason would pass as a cut download.
    // More than one cut is fine, since a client may try again.
    EXPECT_GE(relay.Cuts(), 1) << "the download was never cut";
    ASSERT_EQ(run.messages.size(), 2u) << "the failure was not reported";
    EXPECT_TRUE(StartsWith(run.messages[1], L"Download failed.  Error = 0x")) << ToUtf8(run.messages[1]);
    ExpectNothingReplaced(run);
    EXPECT_EQ(ReadFileBytes(Program(L"Motavo.exe")), oldProgram) << "the program was replaced";
    EXPECT_FALSE(FileExists(Program(L"Motavo.exe.upg"))) << "the cut download was left behind";
    EXPECT_TRUE(ProgramRuns(L"Motavo.exe")) << "the old program no longer starts";
  }

  // The same folder after four failed runs, now without the relay: nothing they left behind may
  // stand in the way.
  DeleteFileW(Manifest().c_str());
  Offer(FileLine(0, L"Motavo.dat", Sha256Hex(kNewData)) +
        FileLine(1, L"Motavo.exe", Sha256Hex(newProgram)));
  UpdaterRun retry = Run(UpdaterScript());
  EXPECT_EQ(retry.buttonCaption, L"完成(&O)") << "the retry through the service's own address";
  // A plain comparison keeps a failure from printing both programs byte by byte.
  EXPECT_TRUE(ReadFileBytes(Program(L"Motavo.exe")) == newProgram) << "the new program was not installed";
  EXPECT_EQ(ReadFileBytes(Program(L"Motavo.dat")), kNewData);
  EXPECT_EQ(Version(), "1.0.0.1");
  EXPECT_TRUE(ProgramRuns(L"Motavo.exe")) << "the new program does not start";
}

// The line drops in the middle of update.ini, after its first file: a list
// cut short reads like a shorter list, and would install part of the release
// as the whole of it.
TEST_F(UpdaterTest, AManifestCutShortOffersNothing) {
  Offer(BothFiles());
  // Must stay the same text that Offer() publishes, because the place to cut is measured in it.
  std::string manifest = "[Motavo]\r\nVERSION=1.0.0.1\r\n" + BothFiles();
  for (CuttingProxy::Cut cut : {CuttingProxy::Cut::Close, CuttingProxy::Cut::Reset}) {
    SCOPED_TRACE(cut == CuttingProxy::Cut::Close ? "closed" : "reset");
    DeleteFileW(Manifest().c_str());
    // The relay passes everything before FILE1=: the version and the complete entry of Motavo.dat.
    // What arrives is a well-formed manifest with one file, so its text gives no hint that more
    // was to come.
    CuttingProxy relay(m_site.Port(), manifest.find("FILE1="), cut);
    // Sends the updater to the relay for its manifest. The whole file is written again, so the
    // version has to be repeated.
    WriteFileBytes(Program(L"config.ini"),
                   "[sys]\r\nVersion=1.0.0.0\r\n[update]\r\nEXE=Motavo\r\nDownINIURL=" +
                       ToUtf8(m_site.Url(Case() + L"update.ini", relay.Port())) + "\r\n");
    UpdaterRun run = Run(UpdaterScript());
    EXPECT_GE(relay.Cuts(), 1) << "the manifest was never cut";
    EXPECT_TRUE(run.messages.empty()) << "an update was offered from half a manifest";
    EXPECT_FALSE(run.dialogShown);
    EXPECT_EQ(ReadFileBytes(Program(L"Motavo.dat")), kOldData);
    EXPECT_EQ(ReadFileBytes(Program(L"Kit.dll")), kOldKit);
    EXPECT_EQ(Version(), "1.0.0.0");
  }
}

TEST_F(UpdaterTest, FileInUseFailsTheRunBeforeAnythingIsReplaced) {
  Offer(BothFiles());
  // Kit.dll is held open the way a running program holds its files.
  HANDLE held = CreateFileW(Program(L"Kit.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // FILE_SHARE_READ lets others read the file, but an attempt to write, rename or delete it fails
  // while this handle is open.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  UpdaterRun run = Run(UpdaterScript());
  // Closed before the first ASSERT, which could return early and leave the handle open with the
  // folder still in use.
  CloseHandle(held);
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[1], L"写文件" + Program(L"Kit.dll") +
                                 L"错误！\n\n文件正在使用中,导致升级失败 \n\n请先关闭程序,然后重新升级");
  ExpectNothingReplaced(run);
}

TEST_F(UpdaterTest, UpdatesOverHttpsFromASiteThisMachineTrusts) {
  // Replaces the plain address from SetUp() with the secure one.
  WriteFileBytes(Program(L"config.ini"),
                 "[sys]\r\nVersion=1.0.0.0\r\n[update]\r\nEXE=Motavo\r\nDownINIURL=" +
                     ToUtf8(m_site.SecureUrl(Case() + L"update.ini")) + "\r\n");
  // FileLine() builds plain addresses, so this entry is written out. Manifest and file both come
  // over HTTPS, and neither step can pass by falling back on the other's connection.
  Offer("FILE0=" + ToUtf8(m_site.SecureUrl(Case() + L"Motavo.dat")) + "\r\nSHA256_0=" +
        Sha256Hex(kNewData) + "\r\n");
  UpdaterRun run = RunUpdater(m_folder.Path(), UpdaterScript());
  ASSERT_FALSE(run.messages.empty()) << "the manifest did not arrive over HTTPS";
  EXPECT_EQ(run.messages[0], kQuestion);
  EXPECT_EQ(run.buttonCaption, L"完成(&O)");
  EXPECT_EQ(ReadFileBytes(Program(L"Motavo.dat")), kNewData);
  EXPECT_EQ(Version(), "1.0.0.1");
}

TEST_F(UpdaterTest, AGapEndsTheFileList) {
  // FILE0 and FILE2 without FILE1: numbering has to be continuous, because reading stops at the
  // first missing index. The run still succeeds and records the new version, so a wrong number in
  // a manifest leaves files out without any error.
  Offer(FileLine(0, L"Motavo.dat", Sha256Hex(kNewData)) +
        FileLine(2, L"Kit.dll", Sha256Hex(kNewKit)));
  UpdaterRun run = Run(UpdaterScript());
  EXPECT_EQ(run.buttonCaption, L"完成(&O)");
  EXPECT_EQ(ReadFileBytes(Program(L"Motavo.dat")), kNewData);
  EXPECT_EQ(ReadFileBytes(Program(L"Kit.dll")), kOldKit) << "FILE2 after a gap is not read";
  EXPECT_EQ(Version(), "1.0.0.1");
}

TEST_F(UpdaterTest, NoFilesCompletesAtOnce) {
  // A manifest with a version but no FILE lines counts as a complete update: the version is
  // recorded and the manifest deleted, as after a real download.
  Offer("");
  UpdaterRun run = Run(UpdaterScript());
  EXPECT_EQ(run.buttonCaption, L"完成(&O)");
  EXPECT_EQ(run.status, L"完成更新！");
  EXPECT_EQ(run.list, std::vector<std::wstring>{L"Motavo 1.0.0.1"});
  EXPECT_EQ(Version(), "1.0.0.1");
  EXPECT_FALSE(FileExists(Manifest()));
}

TEST_F(UpdaterTest, RunningProgramIsFoundByNameAndStoppedOnOk) {
  // The new version replaces the running program file itself.
  Publish(L"Motavo.exe", "new program 1.0.0.1");
  Offer(FileLine(0, L"Motavo.exe", Sha256Hex("new program 1.0.0.1")) +
        FileLine(1, L"Kit.dll", Sha256Hex(kNewKit)));
  WriteFileBytes(Program(L"Motavo.stay"), "");
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION motavo = {};
  std::wstring command = L"\"" + Program(L"Motavo.exe") + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             m_folder.Path().c_str(), &startup, &motavo));
  CloseHandle(motavo.hThread);
  // Novaleap looks for it only once: it must be running by then.
  ASSERT_TRUE(WaitUntil([&] { return FileExists(Program(L"Motavo.started")); },
                        kProgramStartLimitMs))
      << "the stand-in Motavo did not start";

  // finalButton stays at IDCANCEL: the new Motavo.exe is plain text here and couldn't be started
  // by Finish.
  UpdaterScript script;
  script.answer = [](const std::wstring& text) {
    // OK agrees to stop the running program; the question about the update still gets Yes.
    return StartsWith(text, L"Motavo已在运行！") ? IDOK : IDYES;
  };
  UpdaterRun run = Run(script);
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[1],
            L"Motavo已在运行！\n请先关闭程序才能进行更新！\n如果选择确定将强行关闭程序！");
  // A wait of 0 only asks for the present state: Motavo must already have ended when the updater
  // is done. The process handle was kept open for this and for the exit code.
  EXPECT_EQ(WaitForSingleObject(motavo.hProcess, 0), WAIT_OBJECT_0) << "Motavo was stopped";
  // Starts as 1 so that a failed read can't look like the expected 0.
  DWORD code = 1;
  GetExitCodeProcess(motavo.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(motavo.hProcess);
  EXPECT_EQ(run.buttonCaption, L"完成(&O)");
  EXPECT_EQ(ReadFileBytes(Program(L"Motavo.exe")), "new program 1.0.0.1");
  EXPECT_EQ(Version(), "1.0.0.1");
}

TEST_F(UpdaterTest, BarMovesAndDialogAnswersDuringASlowDownload) {
  // Large enough that the download takes a while from the site on loopback.
  std::string slow(48u * 1024 * 1024, 'x');
  Publish(L"Slow.bin", slow);
  Offer(FileLine(0, L"Slow.bin", Sha256Hex(slow)));
  UpdaterRun run = Run(UpdaterScript());
  EXPECT_EQ(run.buttonCaption, L"完成(&O)");
  EXPECT_EQ(ReadFileBytes(Program(L"Slow.bin")).size(), slow.size());
  // A position between the ends could only be read from a dialog that answered
  // while the file was arriving; two of them show the bar moving. How fast it
  // answered is the machine's load, not the updater's.
  std::vector<int> between;
  // Positions 0, 37 and 100 would leave only 37 and fail; 0, 37, 62 and 100 leave two and pass.
  for (int position : run.progressSeen)
    if (position > 0 && position < 100) between.push_back(position);
  EXPECT_GE(between.size(), 2u) << "the bar stood still or the dialog did not answer during the "
                                   "download";
  std::printf("  %.1f s, bar positions seen %zu, slowest answer %d ms\n", run.runSeconds,
              run.progressSeen.size(), run.slowestAnswerMs);
}

// A benchmark, run by tests/update/benchmark.sh: a 50 MB download through the
// updater, timed from pressing Update to the end of the run.
TEST_F(UpdaterTest, DISABLED_LargeDownload) {
  std::string big(50u * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
  Publish(L"Big.bin", big);
  // No hash is offered, so the updater has nothing to compare the file with and the test checks
  // only its size.
  Offer(FileLine(0, L"Big.bin"));
  UpdaterRun run = Run(UpdaterScript());
  EXPECT_EQ(run.buttonCaption, L"完成(&O)");
  EXPECT_EQ(ReadFileBytes(Program(L"Big.bin")).size(), big.size());
  // The driver notices the end by polling, so the time is exact to about one round of 10 ms plus
  // the queries in it.
  std::printf("BENCHMARK novaleap_seconds=%.3f progress_positions=%zu slowest_answer_ms=%d\n",
              run.runSeconds, run.progressSeen.size(), run.slowestAnswerMs);
}
}  // namespace
