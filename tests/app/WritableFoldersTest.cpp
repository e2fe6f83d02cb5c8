// The check at start that the program folder and the working directory take
// new files: one warning naming the folder and the remedy, then the end of
// the run with nothing written. Folders are made unwritable with the Linux
// immutable flag (see UnwritableFolder).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "../backup/BackupTestSupport.h"
#include "TestSupport.h"
#include "app/MotavoApp.h"
#include "win/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

int Occurrences(const std::wstring& text, const std::wstring& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Every file of a folder and below, with its bytes: what "nothing written" compares.
void Snapshot(const std::wstring& folder, const std::wstring& prefix,
              std::map<std::wstring, std::string>& files) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      files[prefix + name + L"\\"] = "";
      Snapshot(folder + name + L"\\", prefix + name + L"\\", files);
    } else {
      files[prefix + name] = ReadFileBytes(folder + name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::map<std::wstring, std::string> Snapshot(const std::wstring& folder) {
  std::map<std::wstring, std::string> files;
  Snapshot(folder, L"", files);
  return files;
}

// The names of the files added, removed or changed between two snapshots.
std::string Changes(const std::map<std::wstring, std::string>& before,
                    const std::map<std::wstring, std::string>& after) {
  std::string changes;
  for (const auto& [name, bytes] : after) {
    auto was = before.find(name);
    if (was == before.end())
      changes += "added " + ToUtf8(name) + "; ";
    else if (was->second != bytes)
      changes += "changed " + ToUtf8(name) + "; ";
  }
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) changes += "removed " + ToUtf8(name) + "; ";
  return changes;
}

std::wstring ChildTexts(HWND window) {
  std::wstring texts;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    texts += TextOf(child) + L"\n";
  return texts;
}

class WritableFoldersTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_locked.Problem(), "") << "the folder stayed writable"; }

  TempFolder m_open{L"motavo-open"};
  TempFolder m_closed{L"motavo-closed"};
  UnwritableFolder m_locked{m_closed.Path()};
};

}  // namespace

TEST_F(WritableFoldersTest, AFolderThatTakesNoFileIsNamedOnceWithTheRemedy) {
  struct Case {
    const char* name;
    const std::wstring& program;
    const std::wstring& working;
    const std::wstring* refused;  // nullptr: the run goes on silently
  } cases[] = {
      {"both writable", m_open.Path(), m_open.Path(), nullptr},
      {"program folder refused", m_closed.Path(), m_open.Path(), &m_closed.Path()},
      {"working directory refused", m_open.Path(), m_closed.Path(), &m_closed.Path()},
      {"one folder for both, refused", m_closed.Path(), m_closed.Path(), &m_closed.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder messages;
    CMotavoApp app;
    EXPECT_EQ(app.CheckWritableFolders(c.program, c.working), c.refused == nullptr);
    if (!c.refused) {
      EXPECT_TRUE(messages.Messages().empty());
    } else {
      ASSERT_EQ(messages.Messages().size(), 1u);
      const MessageRecord& shown = messages.Messages()[0];
      EXPECT_EQ(shown.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
      EXPECT_EQ(Occurrences(shown.text, *c.refused), 1) << ToUtf8(shown.text);
      EXPECT_EQ(Occurrences(shown.text, m_open.Path()), 0) << "a writable folder was named";
      EXPECT_NE(shown.text.find(L"Motavo-"), std::wstring::npos) << "no installer named";
      EXPECT_NE(shown.text.find(L"复制"), std::wstring::npos) << "no copy named";
    }
    // The probe is gone again, hidden or not.
    EXPECT_TRUE(Snapshot(m_open.Path()).empty());
  }
}

// The real program: the warning comes before the login and anything else,
// and after OK the run ends with an exit code of failure, having written
// nothing, not even through the updater it would otherwise start.
TEST(WritableFoldersRunTest, MotavoWarnsAndEndsWithoutWritingAnything) {
  struct Case {
    const char* name;
    bool lockProgramFolder;  // else the working directory
  } cases[] = {{"program folder locked", true}, {"working directory locked", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder programFolder{L"motavo-program"};
    TempFolder workingFolder{L"motavo-working"};
    const std::wstring& program = programFolder.Path();
    const std::wstring& working = workingFolder.Path();
    for (const wchar_t* file : {L"Motavo.exe", L"database.db"})
      ASSERT_TRUE(CopyFileW((DistFolder() + file).c_str(), (program + file).c_str(), FALSE));
    // The updater stand-in leaves a marker beside itself when started.
    const std::wstring& writable = c.lockProgramFolder ? working : program;
    ASSERT_TRUE(CopyFileW((GetAppDirectory() + L"fake_novaleap.exe").c_str(),
                          (writable + L"Novaleap.exe").c_str(), FALSE));
    WriteFileBytes(working + L"config.ini", "[sys]\r\nWebLogin=0\r\nOpenUpdate=1\r\n");
    const std::wstring& locked = c.lockProgramFolder ? program : working;
    UnwritableFolder lock(locked);
    ASSERT_EQ(lock.Problem(), "") << "the folder stayed writable";
    // Taken once the lock is in place.
    auto programBefore = Snapshot(program);
    auto workingBefore = Snapshot(working);

    std::wstring command = L"\"" + program + L"Motavo.exe\"";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               working.c_str(), &startup, &process));
    HWND warning = nullptr;
    for (auto until = Clock::now() + std::chrono::seconds(30); !warning && Clock::now() < until;
         Sleep(50))
      warning = FindProcessWindow(process.dwProcessId, L"Motavo", IDOK);
    EXPECT_NE(warning, nullptr) << "no warning";
    if (warning) {
      std::wstring text = ChildTexts(warning);
      EXPECT_NE(text.find(locked), std::wstring::npos) << ToUtf8(text);
      EXPECT_EQ(text.find(writable), std::wstring::npos) << ToUtf8(text);
      EXPECT_EQ(FindWindowW(L"#32770", L"Motavo-登录"), nullptr) << "the login opened";
      PostMessageW(warning, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (exitCode == STILL_ACTIVE) TerminateProcess(process.hProcess, 99);
    EXPECT_EQ(exitCode, 1u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Sleep(500);  // an updater started by mistake would have left its marker by now
    EXPECT_EQ(Changes(programBefore, Snapshot(program)), "") << "in the program folder";
    EXPECT_EQ(Changes(workingBefore, Snapshot(working)), "") << "in the working directory";
  }
}
