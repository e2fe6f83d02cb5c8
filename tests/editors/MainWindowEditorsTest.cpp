// The editors as the main window opens them: its odometer, figures, lists and
// due check follow what was saved, and only what was saved.
#include <gtest/gtest.h>

#include <cwchar>

#include "EditorTestSupport.h"
#include "res/resource.h"
#include "ui/main/MainDlg.h"
#include "win/Text.h"

namespace {
// Runs the real main window on the test's program folder, so that an editor's effect on the
// odometer, the lists and the month's figures can be seen after it closes. The window is a member
// of this class and is destroyed before the folder held by the base.
class MainWindowEditorsTest : public EditorTest {
 protected:
  void SetUp() override {
    // Folder and user come before Create, because the window loads its data from them. If an
    // assertion fails in here, the test body is not run.
    m_window.UseProgramFolder(m_program.Database(), m_program.Path());
    m_window.SetUserID(1);
    ASSERT_TRUE(m_window.Create());
    ShowWindow(m_window.Handle(), SW_SHOW);
    UpdateWindow(m_window.Handle());
    // Gives messages that are still waiting their turn before a test looks at the window.
    PumpFor(m_window.Handle(), 100);
    m_dlg = m_window.Handle();
  }
  HWND List() { return GetDlgItem(m_dlg, IDC_MAIN_LIST); }
  int StoredOdometer() {
    return Count(L"select CurrentOdometer from VehicleInfo where ID=" + std::to_wstring(m_car) +
                 L";");
  }
  // A fill-up through the fuel editor that "添 加" opens on the fuel tab.
  void AddFillUp(ModalDriver& driver, const wchar_t* odometer, bool thenExit = false) {
    // Queued first, because the click on the add button below returns when the form has closed.
    driver.Expect(L"加油记录", [odometer, thenExit](HWND form) {
      TypeInto(form, IDC_FUEL_ODOMETER, odometer);
      TypeInto(form, IDC_FUEL_MONEY, L"200");
      PressButton(form, IDC_FUEL_SAVE);
      // Needed when the save is expected to fail: the form then stays open, and without this press
      // the click that opened it would not return.
      if (thenExit) PressButton(form, IDC_FUEL_EXIT);
    });
    // The selected tab decides which editor the add button opens.
    ClickTab(m_dlg, IDC_MAIN_TABS, 2);
    ClickButton(m_dlg, IDC_MAIN_ADD);
  }

  CMainDlg m_window;
  HWND m_dlg = nullptr;
};
}  // namespace

TEST_F(MainWindowEditorsTest, AFillUpWithAHigherReadingRaisesTheOdometerAndTheFigures) {
  ASSERT_EQ(ShownDigits(m_dlg), (std::array<int, 6>{0, 4, 5, 2, 1, 0}));
  ASSERT_EQ(m_window.ItemText(IDC_MAIN_MONTH_FUEL), L"0.00");
  // The steps build on each other. The second reading, 45500, is below the 46000 stored by the
  // first, so the odometer stays. Its money still counts, which takes the month from 200 to 400.
  struct Step {
    const char* name;
    const wchar_t* odometer;
    std::array<int, 6> digits;
    int stored;
    double monthFuel;
  } steps[] = {
      {"a higher reading raises the odometer", L"46000", {0, 4, 6, 0, 0, 0}, 46000, 200},
      {"a lower one leaves it", L"45500", {0, 4, 6, 0, 0, 0}, 46000, 400},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ModalDriver driver;
    AddFillUp(driver, step.odometer);
    EXPECT_FALSE(driver.Pending());
    // Seen holds the captions of the dialogs that opened, so a reminder window would appear as a
    // second entry.
    EXPECT_EQ(driver.Seen(), std::vector<std::wstring>{L"加油记录"}) << "nothing is due";
    EXPECT_EQ(ShownDigits(m_dlg), step.digits);
    EXPECT_EQ(StoredOdometer(), step.stored);
    // Compared as numbers, so the check does not depend on the decimals shown.
    EXPECT_EQ(std::wcstod(m_window.ItemText(IDC_MAIN_MONTH_FUEL).c_str(), nullptr),
              step.monthFuel)
        << ToUtf8(m_window.ItemText(IDC_MAIN_MONTH_FUEL));
  }
  EXPECT_EQ(RowCount(List()), 2);
}

TEST_F(MainWindowEditorsTest, AFillUpNeverStoredRaisesNothingAndRunsNoDueCheck) {
  // Due at 46000: a due check after a raise to 46000 would announce it.
  m_program.AddReminder(m_car, 2, "2099-01-01", 46000, 0, L"换机油");
  MakeReadOnly(L"FuelLog");
  MessageRecorder messages;
  ModalDriver driver;
  // The read-only table makes the save fail, so the form has to be left by its exit button.
  AddFillUp(driver, L"46000", /*thenExit=*/true);
  EXPECT_FALSE(driver.Pending());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find(L"read-only"), std::wstring::npos);
  EXPECT_EQ(driver.Seen(), std::vector<std::wstring>{L"加油记录"}) << "no due check";
  EXPECT_EQ(ShownDigits(m_dlg), (std::array<int, 6>{0, 4, 5, 2, 1, 0}));
  // The reading typed was 46000, but the car keeps 45210 because no fill-up was stored.
  EXPECT_EQ(StoredOdometer(), 45210);
  EXPECT_EQ(RowCount(List()), 0);
  EXPECT_EQ(m_window.ItemText(IDC_MAIN_MONTH_FUEL), L"0.00");
}

TEST_F(MainWindowEditorsTest, AReminderDueTodayIsAnnouncedWhenItsEditorCloses) {
  ModalDriver driver;
  driver.Expect(L"定制提醒", [](HWND form) {
    Choose(form, IDC_REMINDER_DESCRIPTION, L"保养-更换机油");
    // A new reminder starts out set to kilometres, so it is switched to a date. The preset date is
    // left alone; it is today, which makes the reminder due at once.
    SendDlgItemMessageW(form, IDC_REMINDER_BY_DATE, BM_CLICK, 0, 0);
    PressButton(form, IDC_REMINDER_SAVE);
  });
  std::wstring announced;
  // The second reaction waits for the window that opens after the editor has closed. Both dialogs
  // run within the one click on the add button.
  driver.Expect(L"提醒任务查询", [&](HWND reminders) {
    announced = WindowText(GetDlgItem(reminders, IDC_REMINDERS_TEXT));
    PressButton(reminders, IDCANCEL);
  });
  ClickTab(m_dlg, IDC_MAIN_TABS, 6);
  ClickButton(m_dlg, IDC_MAIN_ADD);
  EXPECT_FALSE(driver.Pending());
  EXPECT_EQ(announced, L"\r\n*提 示  \r\n2006-05-02\r\n保养-更换机油\r\n\r\n");
  EXPECT_EQ(RowCount(List()), 1);
}

TEST_F(MainWindowEditorsTest, TheBookMenuAddsEachKindToItsTab) {
  // Fees and other expenses use the same editor and the same table, so their queries tell them
  // apart by IsFeesType. Service centres are not counted by car; their query takes the car's ID in
  // a condition that holds for a valid ID.
  struct Case {
    int command;
    const wchar_t* caption;
    std::vector<std::pair<int, const wchar_t*>> typed;
    int save;
    const wchar_t* stored;  // counts the new record
  } cases[] = {
      {ID_BOOK_FUEL, L"加油记录", {{IDC_FUEL_MONEY, L"100"}}, IDC_FUEL_SAVE,
       L"select count(*) from FuelLog where CarID=%d;"},
      {ID_BOOK_FEES, L"支出/缴费记录", {{IDC_PAYMENT_DESCRIPTION, L"养路费"}}, IDC_PAYMENT_SAVE,
       L"select count(*) from PaymentsLog where CarID=%d and IsFeesType=1;"},
      {ID_BOOK_OTHER, L"支出/缴费记录", {{IDC_PAYMENT_DESCRIPTION, L"洗车"}}, IDC_PAYMENT_SAVE,
       L"select count(*) from PaymentsLog where CarID=%d and IsFeesType=0;"},
      {ID_SET_SERVICE_CENTRE, L"维修中心", {{IDC_SERVICE_COMPANY, L"城东修理厂"}},
       IDC_SERVICE_SAVE, L"select count(*) from ServiceList where %d>0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.caption));
    ModalDriver driver;
    driver.Expect(c.caption, [&c](HWND form) {
      for (auto [box, text] : c.typed) TypeInto(form, box, text);
      PressButton(form, c.save);
    });
    // A menu choice arrives as WM_COMMAND with the command's ID and a zero lParam. SendMessage
    // returns after the modal form has closed, so the checks below see the finished save.
    SendMessageW(m_dlg, WM_COMMAND, c.command, 0);
    EXPECT_FALSE(driver.Pending());
    wchar_t sql[160];
    std::swprintf(sql, 160, c.stored, m_car);
    EXPECT_EQ(Count(sql), 1);
    // Both payments land in one table, yet each tab lists one, so the list has to be filtered by
    // kind.
    EXPECT_EQ(RowCount(List()), 1) << "listed on the tab the command selected";
  }
}

TEST_F(MainWindowEditorsTest, ModifyOpensTheSelectedRecordInItsEditor) {
  // One record for each tab, so row 0 is the one meant. The two payments open under the same
  // caption, and their sums of 30 and 15 show whether the right one was loaded.
  m_program.AddFuel(m_car, "2006-04-01", 45000, "200.00");
  m_program.AddPayment(m_car, 1, "2006-04-02", "30");
  m_program.AddPayment(m_car, 0, "2006-04-03", "15");
  m_program.AddReminder(m_car, 1, "2099-01-01", 0, 0, L"年检");
  m_program.AddServiceCentre(L"城东修理厂");
  struct Case {
    int tab;
    const wchar_t* caption;
    int box;
    const wchar_t* shown;
  } cases[] = {
      {2, L"加油记录", IDC_FUEL_ODOMETER, L"45000"},
      {4, L"支出/缴费记录", IDC_PAYMENT_MONEY, L"30"},
      {5, L"支出/缴费记录", IDC_PAYMENT_MONEY, L"15"},
      {6, L"定制提醒", IDC_REMINDER_DESCRIPTION, L"年检"},
      {7, L"维修中心", IDC_SERVICE_COMPANY, L"城东修理厂"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    ModalDriver driver;
    std::wstring shown;
    driver.Expect(c.caption, [&](HWND form) {
      shown = WindowText(GetDlgItem(form, c.box));
      // Leaves by cancel, so the records stay as they were for the next case.
      PressButton(form, IDCANCEL);
    });
    ClickTab(m_dlg, IDC_MAIN_TABS, c.tab);
    // Modify works on the selected row, so the row is chosen after the tab has filled the list.
    SelectRow(List(), 0);
    ClickButton(m_dlg, IDC_MAIN_MODIFY);
    EXPECT_FALSE(driver.Pending());
    EXPECT_EQ(shown, c.shown);
  }
}
