// The names of the automatic copies and the rule that keeps the newest ten.
#include <gtest/gtest.h>

#include <climits>

#include "data/BackupNames.h"
#include "win/Text.h"

namespace {

// Both sides of a comparison become UTF-8, so the expected names below can be written as plain
// char literals.
std::string Narrow(const std::wstring& text) { return ToUtf8(text); }

// Keeps order and duplicates, so comparing the result with a list also checks the order of the
// names.
std::vector<std::string> Narrow(const std::vector<std::wstring>& texts) {
  std::vector<std::string> narrow;
  for (const std::wstring& text : texts) narrow.push_back(ToUtf8(text));
  return narrow;
}

// The copies of the days from..to of March 2026, in folder order.
std::vector<std::wstring> MarchCopies(int from, int to) {
  std::vector<std::wstring> names;
  // Both ends count: MarchCopies(1, 11) gives eleven names, oldest first.
  for (int day = from; day <= to; ++day) names.push_back(BackupCopyName({2026, 3, day}));
  return names;
}

}  // namespace

// Month, day and the three parts of the time are padded to two digits, so 5 March 2026 at 9:07:03
// becomes 20260305 and 090703. A name without the padding, such as database-2026035.db, is not
// read back as a copy.
TEST(BackupNamesTest, NamesCarryTheDateWithLeadingZeros) {
  EXPECT_EQ(Narrow(BackupCopyName({2026, 3, 5})), "database-20260305.db");
  EXPECT_EQ(Narrow(BackupCopyName({2026, 12, 31})), "database-20261231.db");
  EXPECT_EQ(Narrow(BackupTemporaryName({2026, 3, 5})), "database-20260305.db.tmp");
  EXPECT_EQ(Narrow(DamagedDatabaseName({2026, 3, 5}, {9, 7, 3})),
            "database.db.damaged-20260305-090703");
  EXPECT_EQ(Narrow(DamagedDatabaseName({2026, 12, 31}, {23, 59, 59})),
            "database.db.damaged-20261231-235959");
}

TEST(BackupNamesTest, AnAbsurdClockStillGivesAWholeName) {
  // Sixteen characters held the digits of a sane date only.
  struct Case {
    const char* name;
    CalendarDate date;
    TimeOfDay time;
    const char* copy;
    const char* damaged;
  };
  // Fields go into the name as they are, whatever their range. INT_MIN takes eleven characters and
  // INT_MAX ten, so the second case makes a date of 11 + 10 + 11 = 32 characters. The -1 in the
  // time already fills its two places and gets no zero.
  const Case cases[] = {
      {"a year of five digits", {20260, 3, 5}, {9, 7, 3}, "database-202600305.db",
       "database.db.damaged-202600305-090703"},
      {"every field at the int range's ends", {INT_MIN, INT_MAX, INT_MIN}, {INT_MAX, INT_MIN, -1},
       "database--21474836482147483647-2147483648.db",
       "database.db.damaged--21474836482147483647-2147483648-2147483647-2147483648-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(BackupCopyName(c.date)), c.copy) << c.name;
    EXPECT_EQ(Narrow(DamagedDatabaseName(c.date, c.time)), c.damaged) << c.name;
    // These names can be written but not read back: the first has nine digits where a date has
    // eight, the second has minus signs.
    EXPECT_FALSE(BackupCopyDate(BackupCopyName(c.date))) << c.name << ": no copy of a real day";
  }
}

TEST(BackupNamesTest, OnlyNamesOfCopiesAreReadAsCopies) {
  struct Case {
    const wchar_t* name;
    // No row sets both flags: neither reader may accept a name that belongs to the other, so a
    // half-made copy can't pass for a finished one.
    bool copy;
    bool temporary;
  } cases[] = {
      {L"database-20260305.db", true, false},
      {L"database-20240229.db", true, false},   // a leap day
      {L"database-20260229.db", false, false},  // no such day
      {L"database-20261301.db", false, false},
      {L"database-20260300.db", false, false},
      {L"database-2026035.db", false, false},
      {L"database-2026-03-05.db", false, false},
      {L"database-2026030a.db", false, false},
      {L"database-20260305.db.tmp", false, true},
      {L"database-20260305.db.bak", false, false},
      {L"database.db", false, false},
      {L"database.db.damaged-20260305-090703", false, false},
      {L"notes.txt", false, false},
      {L"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    EXPECT_EQ(BackupCopyDate(c.name).has_value(), c.copy);
    EXPECT_EQ(IsBackupTemporaryName(c.name), c.temporary);
  }
  // Year, month and day all differ here, so a mix-up of the fields would show.
  auto date = BackupCopyDate(L"database-20240229.db");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2024);
  EXPECT_EQ(date->month, 2);
  EXPECT_EQ(date->day, 29);
}

TEST(BackupNamesTest, CopiesAreOrderedByTheirDateNotByTheFolder) {
  std::vector<std::wstring> names = {L"database-20260110.db",     L"notes.txt",
                                     L"database-20251231.db",     L"database-20260301.db",
                                     L"database-20260109.db.tmp", L"database-20260102.db"};
  // The two names that are no copies drop out. 31 December 2025 comes last although its day number
  // is the highest, because the year decides first.
  EXPECT_EQ(Narrow(BackupCopiesNewestFirst(names)),
            (std::vector<std::string>{"database-20260301.db", "database-20260110.db",
                                      "database-20260102.db", "database-20251231.db"}));
}

TEST(BackupNamesTest, OneCopyADay) {
  std::vector<std::wstring> names = {L"database-20260304.db", L"database-20260305.db.tmp",
                                     L"notes.txt"};
  EXPECT_TRUE(HasBackupCopyOf(names, {2026, 3, 4}));
  EXPECT_FALSE(HasBackupCopyOf(names, {2026, 3, 5})) << "a leftover temporary copy is no copy";
  // The same day and month of another year does not count.
  EXPECT_FALSE(HasBackupCopyOf(names, {2025, 3, 4}));
  EXPECT_FALSE(HasBackupCopyOf({}, {2026, 3, 4}));
}

TEST(BackupNamesTest, TheNewestTenStayAndNothingElseIsTouched) {
  struct Case {
    const char* name;
    std::vector<std::wstring> folder;
    // The copy just made, which must survive whatever its date.
    std::wstring taken;
    // Compared in order: leftover temporary files first, then the surplus copies from newer to
    // older.
    std::vector<std::string> removed;
  } cases[] = {
      {"ten copies: none goes", MarchCopies(1, 10), BackupCopyName({2026, 3, 10}), {}},
      {"eleven: the oldest goes",
       MarchCopies(1, 11),
       BackupCopyName({2026, 3, 11}),
       {"database-20260301.db"}},
      {"thirteen: the three oldest go",
       MarchCopies(1, 13),
       BackupCopyName({2026, 3, 13}),
       {"database-20260303.db", "database-20260302.db", "database-20260301.db"}},
      {"clock set back: the copy just taken stays",
       [] {
         // Ten copies of 10 to 19 March and the new one of 1 March make eleven. By date alone 1
         // March would go; as it is the copy just taken, 10 March, the oldest of the others, goes
         // instead.
         auto names = MarchCopies(10, 19);
         names.push_back(BackupCopyName({2026, 3, 1}));
         return names;
       }(),
       BackupCopyName({2026, 3, 1}),
       {"database-20260310.db"}},
      {"other files and leftover temporary copies",
       [] {
         auto names = MarchCopies(1, 11);
         // Just the eleven dated names count towards the ten, so one copy goes, that of 1 March.
         // The temporary file goes although the finished copy of 5 March stays, and
         // database-old.db holds no date and is left alone.
         names.insert(names.begin(), {L"notes.txt", L"database-20260305.db.tmp", L"database-old.db",
                                      L"database.db"});
         return names;
       }(),
       BackupCopyName({2026, 3, 11}),
       {"database-20260305.db.tmp", "database-20260301.db"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Narrow(BackupFilesToRemove(c.folder, c.taken)), c.removed);
  }
}
