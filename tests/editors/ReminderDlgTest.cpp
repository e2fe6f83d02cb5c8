/*
 * Drives the reminder form through its real controls and checks what the boxes show and what
 * reaches ReminderList. A test gives the editor its mode, record and car before Open, then clicks
 * and types, and reads the stored row back as text. Refused saves are checked through the recorded
 * message boxes and through the form staying open.
 */
#include <gtest/gtest.h>
#include <algorithm>


#include "EditorTestSupport.h"
#include "res/resource.h"
#include "ui/editors/ReminderDlg.h"

namespace {
class ReminderDlgTest : public EditorTest {
 protected:
  // The list of descriptions is built from Category, so the rows already there must go before a
  // test can state the whole list.
  ReminderDlgTest() { m_program.Database().Execute(L"delete from Category;"); }
  // The code is pasted into the statement and must hold no quote; the description is bound as a
  // parameter.
  void AddCategory(const wchar_t* code, const std::wstring& description) {
    m_program.Database().Execute(
        std::wstring(L"insert into Category (CatID,Description) values ('") + code + L"',?);",
        {description});
  }
  bool Enabled(int id) { return IsWindowEnabled(m_editor.Item(id)) != FALSE; }
  std::wstring Text(int id) { return m_editor.ItemText(id); }
  void Click(int id) { ClickButton(m_editor.Handle(), id); }
  // The expected rows below follow this column order, so a change here must be made there too.
  std::vector<std::wstring> StoredReminder() {
    return Row(L"select CarID,Description,Type,Odometer,Date,IsFinished,Comments "
               L"from ReminderList;");
  }

  // The editor is built before the fixture's constructor empties Category. That does no harm,
  // because the descriptions offered are those present when a test calls Open.
  CReminderDlg m_editor{nullptr, m_program.Database()};
};
}  // namespace

TEST_F(ReminderDlgTest, ANewReminderStartsFromTheCarsOdometerAndTheTypeDecidesTheBoxes) {
  m_editor.SetEditMode(EditMode::Add);
  m_editor.SetRecordID(0);
  m_editor.SetCarID(m_car);
  Open(m_editor);
  HWND dlg = m_editor.Handle();
  EXPECT_EQ(WindowText(dlg), L"定制提醒");
  EXPECT_TRUE(m_editor.IsChecked(IDC_REMINDER_DATE_OR_KM));
  EXPECT_EQ(Text(IDC_REMINDER_KILOMETRES), L"45210") << "the car's current odometer";
  SYSTEMTIME shown = {};
  SendDlgItemMessageW(dlg, IDC_REMINDER_DATE, DTM_GETSYSTEMTIME, 0,
                      reinterpret_cast<LPARAM>(&shown));
  // The date is folded into one number for a single comparison: 2006 * 10000 + 5 * 100 + 2 =
  // 20060502.
  EXPECT_EQ(shown.wYear * 10000 + shown.wMonth * 100 + shown.wDay, 20060502) << "today";
  EXPECT_TRUE(Enabled(IDC_REMINDER_DATE));
  EXPECT_TRUE(Enabled(IDC_REMINDER_KILOMETRES));

  // A value unlike the car's 45210 shows whether a later click keeps the typed text or resets it.
  TypeInto(dlg, IDC_REMINDER_KILOMETRES, L"50000");
  struct Step {
    int button;
    const wchar_t* kilometres;
    bool dateEnabled;
    bool kilometresEnabled;
  } steps[] = {
      {IDC_REMINDER_BY_DATE, L"0", true, false},
      {IDC_REMINDER_BY_KM, L"45210", false, true},  // the reference, not the 50000 typed
      {IDC_REMINDER_DATE_OR_KM, L"45210", true, true},
  };
  // The steps share one dialog and their order matters: the date-only step leaves 0 in the box, so
  // the next one proves that 45210 is put back.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    Click(step.button);
    // All three buttons are looked at after each click, since choosing one must also clear the
    // other two.
    for (int button : {IDC_REMINDER_DATE_OR_KM, IDC_REMINDER_BY_DATE, IDC_REMINDER_BY_KM})
      EXPECT_EQ(m_editor.IsChecked(button), button == step.button);
    EXPECT_EQ(Text(IDC_REMINDER_KILOMETRES), step.kilometres);
    EXPECT_EQ(Enabled(IDC_REMINDER_DATE), step.dateEnabled);
    EXPECT_EQ(Enabled(IDC_REMINDER_KILOMETRES), step.kilometresEnabled);
  }
}

TEST_F(ReminderDlgTest, DescriptionsComeFromTheCategoriesWithTheirKindsWordSorted) {
  AddCategory(L"maintenance", L"换机油");
  AddCategory(L"repair", L"换刹车片");
  AddCategory(L"Fee", L"保险费");
  AddCategory(L"payment", L"洗车");
  AddCategory(L"Part", L"机油");  // parts are not reminders
  AddCategory(L"Custom", L"年检");
  AddCategory(L"maintenance", L"换机油");  // a row twice is offered twice
  m_editor.SetCarID(m_car);
  Open(m_editor);
  std::vector<std::wstring> entries = ListEntries(m_editor.Handle(), IDC_REMINDER_DESCRIPTION);
  std::vector<std::wstring> expected = {L"Custom-年检", L"保养-换机油", L"保养-换机油",
                                        L"缴费-保险费", L"费用-洗车", L"维修-换刹车片"};
  // The order of Chinese text depends on the user's locale, so the expected entries are sorted
  // with the system's own comparison and not fixed by hand.
  std::sort(expected.begin(), expected.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, 0, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
  });
  EXPECT_EQ(entries, expected);
}

TEST_F(ReminderDlgTest, SavingStoresTheReminderForTheCarAndEndsTheForm) {
  AddCategory(L"maintenance", L"换机油");
  // No mode or record is set in this test, and saving still adds a new row.
  m_editor.SetCarID(m_car);
  Open(m_editor);
  HWND dlg = m_editor.Handle();
  {
    MessageRecorder messages;
    Click(IDC_REMINDER_SAVE);
    // This must be fatal, because the next lines index the first message.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], L"保存失败\n请注意，标有\"*\"为必填项。");
    EXPECT_EQ(messages.Messages()[0].caption, L"Motavo");
    // The type also carries the button flags; the mask leaves the icon bits alone.
    EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_FALSE(m_editor.IsEnded()) << "the form stays open without a description";
  }
  Choose(dlg, IDC_REMINDER_DESCRIPTION, L"保养-换机油");
  // The type is chosen before the kilometres are typed, because the click resets the box to the
  // car's 45210 and would wipe out the 50000.
  Click(IDC_REMINDER_BY_KM);
  TypeInto(dlg, IDC_REMINDER_KILOMETRES, L"50000");
  TypeInto(dlg, IDC_REMINDER_DETAILS, L"全合成");
  Click(IDC_REMINDER_SAVE);
  EXPECT_TRUE(m_editor.IsEnded());
  EXPECT_EQ(m_editor.Result(), IDCANCEL) << "editors always end with the cancel result";
  // Type 2 is the odometer reminder and type 1, stored by the next test, the date reminder.
  EXPECT_EQ(StoredReminder(),
            (std::vector<std::wstring>{std::to_wstring(m_car), L"保养-换机油", L"2", L"50000",
                                       L"2006-05-02", L"0", L"全合成"}))
      << "an odometer reminder keeps the picker's date";
}

// The editor is handed m_car while the reminder belongs to another car. The stored row must still
// name the other one, so that a modification cannot move a reminder between cars.
TEST_F(ReminderDlgTest, ModifyShowsTheReminderAndKeepsItsCar) {
  int otherCar = m_program.AddCar(1, L"丰田", L"卡罗拉", 1000);
  m_program.AddReminder(otherCar, 1, "2006-08-01", 0, 0, L"年检");
  // The highest ID is that of the reminder just added.
  int id = m_program.Count(L"select max(ID) from ReminderList;");
  m_editor.SetEditMode(EditMode::Modify);
  m_editor.SetRecordID(id);
  m_editor.SetCarID(m_car);
  Open(m_editor);
  HWND dlg = m_editor.Handle();
  EXPECT_TRUE(m_editor.IsChecked(IDC_REMINDER_BY_DATE));
  EXPECT_FALSE(m_editor.IsChecked(IDC_REMINDER_DATE_OR_KM));
  EXPECT_FALSE(Enabled(IDC_REMINDER_KILOMETRES));
  EXPECT_EQ(Text(IDC_REMINDER_DESCRIPTION), L"年检");
  EXPECT_EQ(Text(IDC_REMINDER_KILOMETRES), L"0");
  SYSTEMTIME shown = {};
  SendDlgItemMessageW(dlg, IDC_REMINDER_DATE, DTM_GETSYSTEMTIME, 0,
                      reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(shown.wYear * 10000 + shown.wMonth * 100 + shown.wDay, 20060801);

  // The reminder was added unfinished, so one click on the check box turns the stored 0 into 1.
  SendDlgItemMessageW(dlg, IDC_REMINDER_FINISHED, BM_CLICK, 0, 0);
  SetDate(dlg, IDC_REMINDER_DATE, {2006, 9, 15});
  Click(IDC_REMINDER_SAVE);
  EXPECT_TRUE(m_editor.IsEnded());
  EXPECT_EQ(StoredReminder(),
            (std::vector<std::wstring>{std::to_wstring(otherCar), L"年检", L"1", L"0",
                                       L"2006-09-15", L"1", L""}));
}

// An empty box is refused here, although ParseReading takes empty text as 0. Each refusal must
// give its one prompt, leave the form open, put the focus back in the box and store nothing.
TEST_F(ReminderDlgTest, KilometresOutsideTheRangeAreRefusedAndNothingIsStored) {
  struct Case {
    const char* name;
    const wchar_t* typed;
    const wchar_t* prompt;
  } cases[] = {
      {"above the six wheels", L"1000000", L"“请填入一个在0和999999之间的整数。”"},
      {"more digits than an integer holds", L"99999999999",
       L"“请填入一个在0和999999之间的整数。”"},
      {"empty", L"", L"请键入一个整数。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case keeps text and focus of the previous refusal out of the next one.
    CReminderDlg editor(nullptr, m_program.Database());
    editor.SetCarID(m_car);
    Open(editor);
    HWND dlg = editor.Handle();
    // With the required description filled in, only the kilometres can cause the refusal.
    SetDlgItemTextW(dlg, IDC_REMINDER_DESCRIPTION, L"换机油");
    TypeInto(dlg, IDC_REMINDER_KILOMETRES, c.typed);
    MessageRecorder messages;
    ClickButton(dlg, IDC_REMINDER_SAVE);
    EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{c.prompt});
    EXPECT_FALSE(editor.IsEnded());
    EXPECT_EQ(GetFocus(), editor.Item(IDC_REMINDER_KILOMETRES));
    EXPECT_EQ(Count(L"select count(*) from ReminderList;"), 0);
  }
}
