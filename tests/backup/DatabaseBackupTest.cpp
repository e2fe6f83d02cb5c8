// The daily copy at closing and the recovery at start, on a program folder of
// their own. Message boxes are answered and recorded in place of the user.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "BackupTestSupport.h"
#include "app/MotavoApp.h"
#include "data/DataReporter.h"
#include "data/DatabaseBackup.h"
#include "win/Clock.h"
#include "win/Ini.h"
#include "win/Text.h"

namespace {

using CopyResult = CDatabaseBackup::CopyResult;
using RecoveryResult = CDatabaseBackup::RecoveryResult;

// Passed in as today and now, so the names are known beforehand: a damaged database is set aside
// as database.db.damaged-20260305-142501.
constexpr CalendarDate kDay{2026, 3, 5};
constexpr TimeOfDay kTime{14, 25, 1};

CalendarDate March(int day) { return {2026, 3, day}; }

// The days have to be given in ascending order, because the result is compared with the sorted
// list from FilesIn.
std::vector<std::wstring> Names(std::initializer_list<CalendarDate> days) {
  std::vector<std::wstring> names;
  for (const CalendarDate& day : days) names.push_back(BackupCopyName(day));
  return names;
}

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

class DatabaseBackupTest : public testing::Test {
 protected:
  void SetUp() override { m_program.AddFuel(300); }
  // The fixed date is global state; left set, it would reach the tests that run afterwards.
  void TearDown() override { SetFixedToday(std::nullopt); }

  std::wstring Copy(const CalendarDate& day) const {
    return m_program.Backup() + BackupCopyName(day);
  }

  // Public: the failure table's cases prepare them.
 public:
  SeededFolder m_program;
  // Built from the path of m_program, so it has to be declared after it.
  CDatabaseBackup m_backup{m_program.Path()};
};

}  // namespace

TEST_F(DatabaseBackupTest, ARunLeavesOneCheckedCopyAndASecondRunThatDayAddsNone) {
  ASSERT_EQ(m_backup.TakeDailyCopy(kDay), CopyResult::Taken);
  EXPECT_EQ(FilesIn(m_program.Backup()), Names({kDay}));
  EXPECT_EQ(CheckDatabaseFile(Copy(kDay)), DatabaseHealth::Sound);
  EXPECT_EQ(FuelRows(Copy(kDay)), 300);

  // With five more records a second copy would differ from the first, so the unchanged bytes prove
  // that nothing was written.
  m_program.AddFuel(5);
  std::string first = ReadFileBytes(Copy(kDay));
  EXPECT_EQ(m_backup.TakeDailyCopy(kDay), CopyResult::AlreadyTaken);
  EXPECT_EQ(FilesIn(m_program.Backup()), Names({kDay}));
  EXPECT_EQ(ReadFileBytes(Copy(kDay)), first) << "the day's copy was written again";

  ASSERT_EQ(m_backup.TakeDailyCopy(March(6)), CopyResult::Taken);
  EXPECT_EQ(FuelRows(Copy(March(6))), 305) << "the next day's copy holds the day's records";
}

TEST_F(DatabaseBackupTest, ElevenDaysOfCopiesKeepTheNewestTen) {
  // The folder is made by hand because notes.txt has to be there before the first copy.
  CreateDirectoryW(m_program.Backup().c_str(), nullptr);
  WriteFileBytes(m_program.Backup() + L"notes.txt", "mine");
  // Across the end of February, so the order is by date, not by day number.
  std::vector<CalendarDate> days;
  // Five days of February and six of March make eleven copies. The first ten all stay; taking the
  // one of 6 March pushes out 24 February.
  for (int day = 24; day <= 28; ++day) days.push_back({2026, 2, day});
  for (int day = 1; day <= 6; ++day) days.push_back(March(day));
  for (const CalendarDate& day : days) ASSERT_EQ(m_backup.TakeDailyCopy(day), CopyResult::Taken);

  std::vector<std::wstring> expected = {L"notes.txt"};
  // Starts at 1 to leave out 24 February, the copy that has to go.
  for (std::size_t i = 1; i < days.size(); ++i) expected.push_back(BackupCopyName(days[i]));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(m_program.Backup()), expected) << "the oldest copy goes, other files stay";
}

TEST_F(DatabaseBackupTest, TheBackupSettingDecidesWhetherClosingTakesACopy) {
  struct Case {
    const char* name;
    const char* config;  // nullptr: no config.ini
    // A missing file or key counts as on. Otherwise the first character of the value decides: 10
    // begins with 1 and copies, abc does not.
    bool copies;
  } cases[] = {
      {"no config.ini", nullptr, true},
      {"key missing", "[sys]\r\nWebLogin=0\r\n", true},
      {"1", "[sys]\r\nbackup=1\r\n", true},
      {"10: its first character", "[sys]\r\nbackup=10\r\n", true},
      {"0", "[sys]\r\nbackup=0\r\n", false},
      {"abc", "[sys]\r\nbackup=abc\r\n", false},
  };
  // A copy of another day stands for what earlier runs left.
  ASSERT_EQ(m_backup.TakeDailyCopy(March(1)), CopyResult::Taken);
  std::string earlier = ReadFileBytes(Copy(March(1)));
  // BackUpDatabase gets no date, so the day of the copy it takes has to be fixed through the
  // clock.
  SetFixedToday(kDay);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the day's copy and without settings. A copy left by the case before
    // would count as already taken and make the check below pass or fail for the wrong reason.
    DeleteFileW(Copy(kDay).c_str());
    DeleteFileW((m_program.Path() + L"config.ini").c_str());
    if (c.config) WriteFileBytes(m_program.Path() + L"config.ini", c.config);
    CMotavoApp().BackUpDatabase(m_program.Path());
    EXPECT_EQ(FileExists(Copy(kDay)), c.copies);
    EXPECT_EQ(ReadFileBytes(Copy(March(1))), earlier) << "an earlier copy was changed";
  }
}

TEST_F(DatabaseBackupTest, WithTheSettingOffNoBackupFolderIsMade) {
  WriteFileBytes(m_program.Path() + L"config.ini", "[sys]\r\nbackup=0\r\n");
  CMotavoApp().BackUpDatabase(m_program.Path());
  // The setting has to be read before the folder is created, not just before the copy is written.
  EXPECT_FALSE(FileExists(m_program.Backup()));
}

TEST_F(DatabaseBackupTest, AFailedCopySaysSoOnceAndLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    // Prepares the failure; returns what must live while the copy runs.
    std::function<std::shared_ptr<void>(DatabaseBackupTest&)> arrange;
    const wchar_t* says;
  } cases[] = {
      {"read-only Backup folder",
       [](DatabaseBackupTest& test) -> std::shared_ptr<void> {
         // A shared_ptr<void> remembers how to destroy the object it was made from, so letting go
         // of it runs the destructor of UnwritableFolder and clears the flag.
         auto lock = std::make_shared<UnwritableFolder>(test.m_program.Backup());
         if (!lock->Problem().empty()) {
           ADD_FAILURE() << lock->Problem();
           return nullptr;
         }
         return lock;
       },
       L"无法创建文件"},
      {"no room for the copy (a full disk)",
       [](DatabaseBackupTest& test) -> std::shared_ptr<void> {
         // Stands in for a full disk: the database needs more than three pages, so copying stops
         // partway.
         test.m_backup.SetCopyPageLimit(3);
         // Nothing has to live on here, but null would mean that the preparation failed.
         return std::make_shared<int>(0);
       },
       L"复制数据时出错"},
      {"the copy fails its check (damaged database.db)",
       [](DatabaseBackupTest& test) -> std::shared_ptr<void> {
         // The damage stays in m_program, which all cases share, so this case has to be the last.
         test.m_program.Damage();
         return std::make_shared<int>(0);
       },
       L"未通过完整性检查"},
  };
  // Serves two ends: an earlier copy that must survive, and a Backup folder that exists when the
  // first case locks it.
  ASSERT_EQ(m_backup.TakeDailyCopy(March(1)), CopyResult::Taken);
  std::string earlier = ReadFileBytes(Copy(March(1)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the limit of three pages set by the case before, which would otherwise hide the
    // failure this case is about.
    m_backup.SetCopyPageLimit(0);
    std::shared_ptr<void> failure = c.arrange(*this);
    if (!failure) {
      ADD_FAILURE() << "could not prepare the failure";
      continue;
    }
    // Read after the preparation, so in the last case the already damaged bytes are what must stay
    // unchanged.
    std::string database = ReadFileBytes(m_program.Database());
    MessageRecorder recorder;
    EXPECT_EQ(m_backup.TakeDailyCopy(kDay), CopyResult::Failed);
    failure.reset();

    ASSERT_EQ(recorder.Messages().size(), 1u) << "the user is told once";
    const MessageRecord& message = recorder.Messages()[0];
    EXPECT_EQ(message.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(Contains(message.text, c.says)) << ToUtf8(message.text);
    EXPECT_TRUE(Contains(message.text, m_program.Backup())) << "where it failed";
    // The list has to match exactly, so neither a copy of kDay nor its .tmp file may remain.
    EXPECT_EQ(FilesIn(m_program.Backup()), Names({March(1)})) << "a partial file stayed";
    EXPECT_EQ(ReadFileBytes(Copy(March(1))), earlier) << "an earlier copy was changed";
    EXPECT_EQ(ReadFileBytes(m_program.Database()), database) << "database.db was changed";
  }
}

TEST_F(DatabaseBackupTest, ADamagedDatabaseIsOfferedTheNewestGoodCopy) {
  struct Case {
    const char* name;
    // The button the recorder presses for the user; 0 marks the case that runs without a reporter.
    int answer;
    RecoveryResult result;
  } cases[] = {
      {"是 restores", IDYES, RecoveryResult::Restored},
      {"否 leaves it", IDNO, RecoveryResult::Declined},
      // Without a reporter the question is never shown and counts as no.
      {"nobody to ask leaves it", 0, RecoveryResult::Declined},
  };
  std::wstring damagedName = DamagedDatabaseName(kDay, kTime);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a folder of its own, since a restore changes the database and adds a file.
    SeededFolder program;
    CDatabaseBackup backup(program.Path());
    // The copies hold 300, 302 and 305 fuel records, so the count after a restore tells which one
    // was used.
    program.AddFuel(300);
    ASSERT_EQ(backup.TakeDailyCopy(March(1)), CopyResult::Taken);
    program.AddFuel(2);
    ASSERT_EQ(backup.TakeDailyCopy(March(2)), CopyResult::Taken);
    program.AddFuel(3);
    ASSERT_EQ(backup.TakeDailyCopy(March(3)), CopyResult::Taken);
    // The newest copy is damaged too: the one before it is offered.
    std::wstring newest = program.Backup() + BackupCopyName(March(3));
    std::string bytes = ReadFileBytes(newest);
    // Overwrites one whole page in the middle, as Damage does, but with the page size fixed at
    // 4096. As many bytes go in as come out, so the file keeps its length and only the content is
    // wrong.
    bytes.replace(bytes.size() / 2 / 4096 * 4096, 4096, 4096, '\x5a');
    WriteFileBytes(newest, bytes);
    ASSERT_EQ(CheckDatabaseFile(newest), DatabaseHealth::Damaged);
    // Comes after the three copies, which need a sound database to be taken from.
    program.Damage();
    std::string damaged = ReadFileBytes(program.Database());

    MessageRecorder recorder(c.answer);
    if (c.answer == 0) {
      // The former reporter is kept and put back right after the call, so the checks and tests
      // that follow still have one.
      DataReporter* reporter = SetDataReporter(nullptr);
      EXPECT_EQ(backup.RecoverIfDamaged(kDay, kTime), c.result);
      SetDataReporter(reporter);
      EXPECT_TRUE(recorder.Messages().empty());
    } else {
      EXPECT_EQ(backup.RecoverIfDamaged(kDay, kTime), c.result);
      ASSERT_EQ(recorder.Messages().size(), 1u);
      const MessageRecord& question = recorder.Messages()[0];
      EXPECT_EQ(question.type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
      // The copy of 3 March is damaged, so the question has to name the day of the one before it.
      // It also says under which name the damaged file will be kept.
      EXPECT_TRUE(Contains(question.text, L"2026-03-02")) << ToUtf8(question.text);
      EXPECT_TRUE(Contains(question.text, damagedName)) << ToUtf8(question.text);
    }

    std::wstring keptAside = program.Path() + damagedName;
    if (c.answer == IDYES) {
      // 300 records of 1 March and 2 more of 2 March; the 3 added after that were only in the
      // damaged copy and the damaged database.
      EXPECT_EQ(FuelRows(program.Database()), 302) << "the newest good copy is back";
      EXPECT_EQ(CheckDatabaseFile(program.Database()), DatabaseHealth::Sound);
      EXPECT_EQ(ReadFileBytes(keptAside), damaged) << "the damaged file is kept";
    } else {
      EXPECT_EQ(ReadFileBytes(program.Database()), damaged);
      EXPECT_FALSE(FileExists(keptAside));
    }
    // The file a restore works through must be gone whichever way the question was answered.
    EXPECT_FALSE(FileExists(program.Database() + L".restoring"));
    // The damaged copy of 3 March is passed over, not deleted.
    EXPECT_EQ(FilesIn(program.Backup()), Names({March(1), March(2), March(3)}))
        << "the copies stay as they were";
  }
}

TEST_F(DatabaseBackupTest, WithoutDamageOrWithoutAGoodCopyStartIsUnchanged) {
  struct Case {
    const char* name;
    std::function<void(SeededFolder&, CDatabaseBackup&)> arrange;
    RecoveryResult result;
  } cases[] = {
      {"sound database.db",
       [](SeededFolder&, CDatabaseBackup& backup) { backup.TakeDailyCopy(March(1)); },
       RecoveryResult::Sound},
      {"missing database.db: a new empty one, as always",
       [](SeededFolder& program, CDatabaseBackup& backup) {
         // A good copy is at hand, yet a missing database is not treated as damage and nothing is
         // restored or asked.
         backup.TakeDailyCopy(March(1));
         DeleteFileW(program.Database().c_str());
       },
       RecoveryResult::Sound},
      {"damaged, no copy", [](SeededFolder& program, CDatabaseBackup&) { program.Damage(); },
       RecoveryResult::NoGoodCopy},
      {"damaged, only a damaged copy",
       [](SeededFolder& program, CDatabaseBackup&) {
         program.Damage();
         // No daily copy was taken in this case, so the Backup folder does not exist yet. The file
         // put there is the damaged database under the name of a copy, so a valid name alone must
         // not make it an offer.
         CreateDirectoryW(program.Backup().c_str(), nullptr);
         CopyFileW(program.Database().c_str(),
                   (program.Backup() + BackupCopyName(March(1))).c_str(), FALSE);
       },
       RecoveryResult::NoGoodCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeededFolder program;
    program.AddFuel(300);
    CDatabaseBackup backup(program.Path());
    c.arrange(program, backup);
    // False only in the case that deletes the database; the checks below then expect the file to
    // be still missing after the call.
    bool existed = FileExists(program.Database());
    std::string before = existed ? ReadFileBytes(program.Database()) : std::string();
    std::vector<std::wstring> copies = FilesIn(program.Backup());
    // No message may show: the test's answerer fails on any.
    EXPECT_EQ(backup.RecoverIfDamaged(kDay, kTime), c.result);
    EXPECT_EQ(FileExists(program.Database()), existed);
    if (existed) {
      EXPECT_EQ(ReadFileBytes(program.Database()), before);
    }
    // Folders are not listed, so one file means database.db alone, with no damaged or
    // half-restored file next to it.
    EXPECT_EQ(FilesIn(program.Path()).size(), existed ? 1u : 0u) << "a file was added";
    EXPECT_EQ(FilesIn(program.Backup()), copies);
  }
}

TEST_F(DatabaseBackupTest, ARestoreThatCannotFinishLeavesTheDamagedFileInPlace) {
  struct Case {
    const char* name;
    // Prepares the obstacle; returns what must live while the restore runs.
    std::function<std::shared_ptr<void>(SeededFolder&)> arrange;
    const wchar_t* says;
  } cases[] = {
      {"read-only program folder",
       [](SeededFolder& program) -> std::shared_ptr<void> {
         // The lock is on the program folder itself, so no file can be created, renamed or removed
         // in it, while the copy in the Backup folder can still be read.
         auto lock = std::make_shared<UnwritableFolder>(program.Path());
         if (!lock->Problem().empty()) {
           ADD_FAILURE() << lock->Problem();
           return nullptr;
         }
         return lock;
       },
       L"无法创建文件"},
      {"the damaged name is taken",
       [](SeededFolder& program) -> std::shared_ptr<void> {
         // The name is built from the same day and time that are passed to the recovery, so
         // setting the damaged file aside meets a file already there.
         WriteFileBytes(program.Path() + DamagedDatabaseName(kDay, kTime), "older");
         return std::make_shared<int>(0);
       },
       L"无法将损坏的数据库文件另存"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeededFolder program;
    program.AddFuel(300);
    CDatabaseBackup backup(program.Path());
    // The copy has to be taken while the database is sound, and before the obstacle is in place.
    ASSERT_EQ(backup.TakeDailyCopy(March(1)), CopyResult::Taken);
    program.Damage();
    std::string damaged = ReadFileBytes(program.Database());
    std::shared_ptr<void> obstacle = c.arrange(program);
    // The preparation has already reported why it failed.
    if (!obstacle) continue;
    // Listed after the preparation, so the file that takes the damaged name belongs to what must
    // still be there.
    std::vector<std::wstring> files = FilesIn(program.Path());
    // Agreeing to the restore is what leads on to the steps that fail.
    MessageRecorder recorder(IDYES);
    EXPECT_EQ(backup.RecoverIfDamaged(kDay, kTime), RecoveryResult::Failed);
    obstacle.reset();

    ASSERT_EQ(recorder.Messages().size(), 2u) << "the question, then what failed";
    const MessageRecord& failure = recorder.Messages()[1];
    EXPECT_EQ(failure.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(Contains(failure.text, c.says)) << ToUtf8(failure.text);
    EXPECT_EQ(ReadFileBytes(program.Database()), damaged) << "database.db was changed";
    // The same names as before: no half-restored file is left, and database.db has not been moved
    // away.
    EXPECT_EQ(FilesIn(program.Path()), files) << "a file was left or lost";
  }
}
