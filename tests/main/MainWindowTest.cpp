/*
 * Drives a real main window over a program folder built for the test and compares what its
 * controls show with what the database then holds. The fixture fixes today at 2 May 2006 and
 * supplies the folder and a recorder that answers message boxes in the user's place. Records are
 * seeded first, then the window is opened, sent clicks, keys or commands, and read back. Modal
 * forms run inside the click that opens them, so their handlers have to be queued with a
 * ModalDriver beforehand. The timed tests pump messages until the event is seen and then check the
 * time elapsed.
 */
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "main/OpenMainWindow.h"
#include "MainTestSupport.h"
#include "res/resource.h"
#include "ui/main/OdometerDlg.h"
#include "ui/main/ReminderListDlg.h"
#include "ui/main/MainDlg.h"
#include "win/Clock.h"
#include "win/Ini.h"

namespace {
// The tray test sends this message itself, in the shell's place, so the number has to equal the
// one the window handles.
constexpr UINT kTrayMessage = WM_USER + 200;
// Timer tests wait until what they expect has happened, up to this long, and
// then check the time that passed: load delays a timer, never brings it early.
constexpr DWORD kTimerWaitLimitMs = 15000;
// GetTickCount moves in steps: one step of slack.
constexpr DWORD kTickStepMs = 16;

class MainWindowTest : public testing::Test {
 protected:
  // "This month" is therefore May 2006, and a reminder's date is compared with 2 May, whatever day
  // the tests run.
  MainWindowTest() { SetFixedToday(CalendarDate{2006, 5, 2}); }
  // Lifts the fixed day again so that it does not carry over into tests that run later in the same
  // process.
  ~MainWindowTest() override { SetFixedToday(std::nullopt); }

  // Opens the main window for a user, shown, as start-up would.
  std::unique_ptr<CMainDlg> Open(int userId) {
    return OpenMainWindow(m_program, userId);
  }
  std::wstring Text(const CMainDlg& window, int id) { return window.ItemText(id); }
  // Height of the whole window in pixels, frame included; tests compare two readings, so the frame
  // cancels out.
  int Height(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r.bottom - r.top;
  }

  // Windows are locals of the test bodies, so they are destroyed before the fixture's members, and
  // the database a window was given outlives it.
  ProgramFolder m_program;
  // Yes is the standing answer; a test that wants No for one box queues it first.
  MessageRecorder m_messages{IDYES};
};
}  // namespace

TEST_F(MainWindowTest, AUserWithoutCarsSeesZerosAndTheGuideTwoSecondsLater) {
  int user = m_program.AddUser(L"demo");
  ModalDriver driver;
  // Queued before the window opens, because the prompt is modal and would otherwise stay up with
  // nothing to close it.
  driver.Expect(L"地图", [](HWND guide) { PressButton(guide, IDCANCEL); });
  // The prompt's timer starts while the window opens: its two seconds count
  // from here, however long the checks below take on a loaded machine.
  const DWORD opened = GetTickCount();
  auto window = Open(user);
  HWND dlg = window->Handle();
  EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_MAIN_CARS, CB_GETCOUNT, 0, 0), 0);
  for (int id : {IDC_MAIN_ADD, IDC_MAIN_PROFILE, IDC_MAIN_CHART, IDC_MAIN_REMINDERS,
                 IDC_MAIN_ODOMETER, IDC_MAIN_DELETE_CAR, IDC_MAIN_TABS})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << "control " << id << " needs a car";
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAIN_NEW_CAR)));
  EXPECT_EQ(ShownDigits(dlg), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
  RECT picture;
  GetClientRect(GetDlgItem(dlg, IDC_MAIN_PICTURE), &picture);
  EXPECT_EQ(picture.right, 240) << "the default Car.jpg fills the picture box";
  EXPECT_EQ(picture.bottom, 160);
  for (int id : {IDC_MAIN_MONTH_MAINTENANCE, IDC_MAIN_MONTH_REPAIR, IDC_MAIN_MONTH_FUEL,
                 IDC_MAIN_MONTH_FEES, IDC_MAIN_MONTH_OTHER, IDC_MAIN_MONTH_TOTAL, IDC_MAIN_TOTAL,
                 IDC_MAIN_PER_DAY, IDC_MAIN_PER_MONTH, IDC_MAIN_PER_KM})
    EXPECT_EQ(Text(*window, id), L"0.00") << "figure " << id;

  // ASSERT and not EXPECT, because SeenAt()[0] below needs an entry to read.
  ASSERT_TRUE(PumpUntil(dlg, [&] { return !driver.Seen().empty(); }, kTimerWaitLimitMs))
      << "no guide";
  EXPECT_EQ(driver.Seen(), std::vector<std::wstring>{L"地图"});
  // Both ticks are unsigned, so the difference stays right even if the counter wraps between them.
  // The bound is 2000 - 16 = 1984 ms.
  EXPECT_GE(driver.SeenAt()[0] - opened, 2000 - kTickStepMs) << "the guide waits two seconds";
  // Longer than another two seconds, so a timer left running would bring a second prompt within
  // the wait.
  PumpFor(dlg, 2500);
  EXPECT_EQ(driver.Seen().size(), 1u) << "the prompt comes once";
}

TEST_F(MainWindowTest, ExpenseFigures) {
  struct Case {
    const char* name;
    std::function<void(ProgramFolder&, int car)> seed;
    std::vector<std::pair<int, std::wstring>> shown;
  };
  const Case cases[] = {
      {"two maintenance records this month",
       [](ProgramFolder& p, int car) {
         // 12.30 + 5.00: the figure for one category shows as 17.3, the totals as 17.30. Both
         // readings are 1000 and both dates lie in May, so distance and months are zero, and the
         // averages have to show 0.00 instead of dividing.
         p.AddMaintenance(car, 0, "2006-05-01", 1000, "12.30");
         p.AddMaintenance(car, 0, "2006-05-02", 1000, "5.00");
       },
       {{IDC_MAIN_MONTH_MAINTENANCE, L"17.3"}, {IDC_MAIN_MONTH_TOTAL, L"17.30"},
        {IDC_MAIN_MONTH_REPAIR, L"0.00"}, {IDC_MAIN_TOTAL, L"17.30"},
        {IDC_MAIN_PER_KM, L"0.00"}, {IDC_MAIN_PER_MONTH, L"0.00"}}},
      {"20 January to 5 March with 200 overall",
       [](ProgramFolder& p, int car) {
         // January to March counts as 3 - 1 = 2 months, so 200 / 2 = 100.00 a month. The daily
         // figure fits months of 30 days, 200 / 60 = 3.33, and not the 44 days in between, which
         // would give 4.55. The distance is 10400 - 10000 = 400, hence 0.50 per km. Nothing falls
         // in May.
         p.AddFuel(car, "2006-01-20", 10000, "150.00");
         p.AddMaintenance(car, 1, "2006-03-05", 10400, "50.00");
       },
       {{IDC_MAIN_TOTAL, L"200.00"}, {IDC_MAIN_PER_MONTH, L"100.00"}, {IDC_MAIN_PER_DAY, L"3.33"},
        {IDC_MAIN_PER_KM, L"0.50"}, {IDC_MAIN_MONTH_TOTAL, L"0.00"}}},
      {"same reading first and last",
       [](ProgramFolder& p, int car) {
         // January to April is three months: 30 / 3 = 10.00 and 30 / 90 = 0.33. Equal readings
         // leave no distance, which must give 0.00 per km.
         p.AddFuel(car, "2006-01-01", 10000, "10.00");
         p.AddFuel(car, "2006-04-01", 10000, "20.00");
       },
       {{IDC_MAIN_PER_KM, L"0.00"}, {IDC_MAIN_PER_MONTH, L"10.00"}, {IDC_MAIN_PER_DAY, L"0.33"}}},
      {"fees and other expenses this month",
       [](ProgramFolder& p, int car) {
         // The second argument sorts a payment: 1 counts as fees, 0 as other. May holds 30 + 20.5
         // = 50.50, while the 99 of April enters just the overall total, 149.50. The monthly
         // average stays 0.00 although the payments touch two months, so payments by themselves
         // give no span to divide by.
         p.AddPayment(car, 1, "2006-05-01", "30");
         p.AddPayment(car, 0, "2006-05-02", "20.5");
         p.AddPayment(car, 0, "2006-04-30", "99");
       },
       {{IDC_MAIN_MONTH_FEES, L"30.0"}, {IDC_MAIN_MONTH_OTHER, L"20.5"},
        {IDC_MAIN_MONTH_TOTAL, L"50.50"}, {IDC_MAIN_TOTAL, L"149.50"},
        {IDC_MAIN_PER_MONTH, L"0.00"}}},
  };
  for (const Case& c : cases) {
    // A folder of its own for each case keeps one case's records out of the next one's sums. It is
    // declared before the window and so destroyed after it.
    ProgramFolder program;
    int user = program.AddUser(L"demo");
    int car = program.AddCar(user, L"大众", L"Polo", 10000);
    c.seed(program, car);
    CMainDlg window;
    // Folder and user are set before Create, because the figures are read straight afterwards with
    // no message pumped in between.
    window.UseProgramFolder(program.Database(), program.Path());
    window.SetUserID(user);
    ASSERT_TRUE(window.Create());
    for (const auto& [id, text] : c.shown)
      EXPECT_EQ(window.ItemText(id), text) << c.name << ", figure " << id;
  }
}

// The steps run in order on one window, and the last depends on the one before: leaving the form
// with exit has to write back the 987654 that the third step left on the wheels.
TEST_F(MainWindowTest, OdometerWheelsAndTheOdometerForm) {
  int user = m_program.AddUser(L"demo");
  int car = m_program.AddCar(user, L"大众", L"Polo", 1234567);
  auto window = Open(user);
  HWND dlg = window->Handle();
  // Six wheels show the last six digits, so 1234567 loses its leading 1.
  EXPECT_EQ(ShownDigits(dlg), (std::array<int, 6>{2, 3, 4, 5, 6, 7}));

  struct Step {
    const char* name;
    const wchar_t* typed;  // nullptr: "退 出"
    int stored;
    std::array<int, 6> digits;
  };
  const Step steps[] = {
      {"a lower reading is accepted", L"12000", 12000, {0, 1, 2, 0, 0, 0}},
      {"an empty box stores 0", L"", 0, {0, 0, 0, 0, 0, 0}},
      {"a seventh digit cannot be typed", L"9876543", 987654, {9, 8, 7, 6, 5, 4}},
      {"exit rewrites the shown value", nullptr, 987654, {9, 8, 7, 6, 5, 4}},
  };
  const std::wstring readCar = L"select CurrentOdometer from VehicleInfo where ID=" +
                               std::to_wstring(car) + L";";
  for (const Step& step : steps) {
    ModalDriver driver;
    std::wstring prefilled;
    driver.Expect(L"更新里程表", [&](HWND form) {
      HWND edit = GetDlgItem(form, IDC_ODOMETER_VALUE);
      prefilled = WindowText(edit);
      if (!step.typed) return PressButton(form, IDCANCEL);
      // The box is emptied and then typed into character by character. An edit control's length
      // limit holds for typing but not for text set with SetWindowTextW, so setting the digits
      // would not show that the seventh is refused.
      SetWindowTextW(edit, L"");
      for (const wchar_t* c = step.typed; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 0);
      PressButton(form, IDOK);
    });
    // The wheels still show the old digits while the table holds -5, so a form that closed without
    // writing would leave -5 and fail the count below.
    m_program.Database().Execute(L"update VehicleInfo set CurrentOdometer=-5 where ID=" +
                                 std::to_wstring(car) + L";");  // proves the rewrite
    ClickButton(dlg, IDC_MAIN_ODOMETER);
    // The click comes back once the modal form is closed; a handler still pending means that the
    // form did not open.
    EXPECT_FALSE(driver.Pending()) << step.name;
    EXPECT_EQ(m_program.Count(readCar), step.stored) << step.name;
    EXPECT_EQ(ShownDigits(dlg), step.digits) << step.name;
  }
}

TEST_F(MainWindowTest, DueCheckTextAndRule) {
  struct Case {
    const char* name;
    // 0 is due when either the date or the odometer is reached, 1 goes by the date, 2 by the
    // odometer.
    int type;
    const char* date;
    int reminderOdometer;
    int finished;
    // Files the reminder under the second car, which has the same reading, so that the car ID
    // alone can keep it out.
    bool otherCar;
    int carOdometer;
    const wchar_t* text;  // nullptr: not due
  };
  // Reaching the exact value is enough: today's date and 50000 of 50000 are due, and 50012 still
  // is, as there is no upper end. 49990 and tomorrow are not. The half a type does not use holds a
  // value that would otherwise trigger: 2000-01-01 has long passed for type 2, and 100 km is
  // reached for type 1, yet neither makes the reminder due.
  const Case cases[] = {
      {"date or odometer, date passed", 0, "2006-05-01", 50000, 0, false, 100,
       L"\r\n*提 示  \r\n2006-05-01 或 里程表达到 50000\r\n换机油\r\n\r\n"},
      {"odometer reached exactly", 2, "2099-01-01", 50000, 0, false, 50000,
       L"\r\n*提 示  \r\n里程表达到 50000\r\n换机油\r\n\r\n"},
      {"odometer passed between two readings stays due", 2, "2000-01-01", 50000, 0, false, 50012,
       L"\r\n*提 示  \r\n里程表达到 50000\r\n换机油\r\n\r\n"},
      {"odometer not reached yet", 2, "2000-01-01", 50000, 0, false, 49990, nullptr},
      {"date reminder for today", 1, "2006-05-02", 0, 0, false, 100,
       L"\r\n*提 示  \r\n2006-05-02\r\n换机油\r\n\r\n"},
      {"date reminder for tomorrow", 1, "2006-05-03", 100, 0, false, 100, nullptr},
      {"finished reminder", 0, "2006-01-01", 100, 1, false, 100, nullptr},
      {"another car's reminder", 0, "2006-01-01", 100, 0, true, 100, nullptr},
  };
  for (const Case& c : cases) {
    ProgramFolder program;
    int car = program.AddCar(1, L"大众", L"Polo", c.carOdometer);
    int other = program.AddCar(1, L"丰田", L"Vios", c.carOdometer);
    program.AddReminder(c.otherCar ? other : car, c.type, c.date, c.reminderOdometer, c.finished,
                        L"换机油");
    // CheckDue and PendingText are called on the object without its window being created.
    CReminderListDlg reminders(nullptr, program.Database());
    reminders.SetCarID(car);
    EXPECT_EQ(reminders.CheckDue(), c.text ? 1 : 0) << c.name;
    // Guards the comparison below, since a null text cannot be compared with a string.
    if (c.text) {
      EXPECT_EQ(reminders.PendingText(), c.text) << c.name;
    }
  }
}

TEST_F(MainWindowTest, DueRemindersShowAtFirstPaintAndFromTheButton) {
  int user = m_program.AddUser(L"demo");
  int car = m_program.AddCar(user, L"大众", L"Polo", 50000);
  m_program.AddReminder(car, 2, "", 50000, 0, L"换机油");
  ModalDriver driver;
  std::wstring shown;
  DWORD selection = 0;
  // The list comes up with the first paint, inside Open, so the handler has to be in place before
  // that. It copies text and selection while the window still exists.
  driver.Expect(L"提醒任务查询", [&](HWND list) {
    shown = WindowText(GetDlgItem(list, IDC_REMINDERS_TEXT));
    // The low word is the start of the selection and the high word its end; equal words mean a
    // bare caret with nothing selected.
    selection = static_cast<DWORD>(SendDlgItemMessageW(list, IDC_REMINDERS_TEXT, EM_GETSEL, 0, 0));
    PressButton(list, IDCANCEL);
  });
  auto window = Open(user);
  PumpFor(window->Handle(), 300);
  EXPECT_EQ(shown, L"\r\n*提 示  \r\n里程表达到 50000\r\n换机油\r\n\r\n");
  EXPECT_EQ(LOWORD(selection), HIWORD(selection)) << "the reminder text opens all selected";

  // Finishing the reminder in the table is enough: the button has to ask the database again and
  // not reuse what was due at start.
  m_program.Database().Execute(L"update ReminderList set IsFinished=1;");
  ClickButton(window->Handle(), IDC_MAIN_REMINDERS);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].text, L"目前没有任何定时提醒！");
  EXPECT_EQ(m_messages.Messages()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(driver.Seen().size(), 1u) << "nothing due: no reminder window";
}

// Deleting marks the car with IsDel=1 and leaves its rows in FuelLog, so a query that lists cars
// has to leave out the marked ones itself.
TEST_F(MainWindowTest, DeletingACarAsksAndKeepsItsRecords) {
  int user = m_program.AddUser(L"demo");
  int first = m_program.AddCar(user, L"大众", L"Polo 1.4\r\n", 1000);
  int second = m_program.AddCar(user, L"丰田", L"Vios", 2000);
  m_program.AddFuel(first, "2006-05-01", 900, "100.00");
  auto window = Open(user);
  HWND dlg = window->Handle();
  wchar_t name[64] = {};
  // The entry is brand and model joined, with blanks and line breaks dropped.
  SendDlgItemMessageW(dlg, IDC_MAIN_CARS, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(name));
  EXPECT_STREQ(name, L"大众Polo1.4");

  // One No, used up by the next box; the later clicks fall back to the fixture's Yes.
  m_messages.QueueAnswers({IDNO});
  ClickButton(dlg, IDC_MAIN_DELETE_CAR);
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].text, L"请注意!\n该车辆的所有信息都将被删除!\n确定要删除吗?");
  EXPECT_EQ(m_messages.Messages()[0].caption, L"Motavo");
  EXPECT_EQ(m_messages.Messages()[0].type, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(m_messages.Messages()[0].owner, dlg);
  EXPECT_EQ(window->CarID(), first) << "No keeps the car";

  ClickButton(dlg, IDC_MAIN_DELETE_CAR);  // answered Yes
  EXPECT_EQ(window->CarID(), second) << "the first remaining car is selected";
  EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_MAIN_CARS, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(m_program.Count(L"select IsDel from VehicleInfo where ID=" + std::to_wstring(first)), 1);
  EXPECT_EQ(m_program.Count(L"select count(*) from FuelLog"), 1) << "records stay";

  // Set up now and not at the top, because the prompt is due when the last car goes and the first
  // deletion left one.
  ModalDriver driver;
  driver.Expect(L"地图", [](HWND guide) { PressButton(guide, IDCANCEL); });
  // Taken before the click, so the measured time can come out longer than the timer's wait but not
  // shorter.
  const DWORD deleted = GetTickCount();
  ClickButton(dlg, IDC_MAIN_DELETE_CAR);
  EXPECT_EQ(window->CarID(), -1);
  EXPECT_EQ(Text(*window, IDC_MAIN_MONTH_TOTAL), L"0.00");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAIN_ODOMETER))) << "stays enabled";
  // The result is not checked here because the ASSERT on the list catches a timeout as well.
  PumpUntil(dlg, [&] { return !driver.Seen().empty(); }, kTimerWaitLimitMs);
  ASSERT_EQ(driver.Seen(), std::vector<std::wstring>{L"地图"}) << "no-car prompt after the last car";
  EXPECT_GE(driver.SeenAt()[0] - deleted, 2000 - kTickStepMs) << "the prompt waits two seconds";
}

TEST_F(MainWindowTest, TabsAndTheirCaptions) {
  int user = m_program.AddUser(L"demo");
  int car = m_program.AddCar(user, L"大众", L"Polo", 1000);
  int other = m_program.AddCar(user + 1, L"丰田", L"Vios", 1000);
  // The second argument 1 files the record as a repair: it belongs on tab 0 and must leave tab 1
  // empty.
  m_program.AddMaintenance(car, 1, "2006-04-01", 900, "80.00");
  m_program.AddFuel(car, "2006-04-02", 950, "100.00");
  m_program.AddServiceCentre(L"城东修理厂");
  (void)other;
  auto window = Open(user);
  HWND dlg = window->Handle();
  HWND list = GetDlgItem(dlg, IDC_MAIN_LIST);
  EXPECT_EQ(TabCaptions(GetDlgItem(dlg, IDC_MAIN_TABS)),
            (std::vector<std::wstring>{L"维修", L"保养", L"加油", L"配件管理", L"缴费记录",
                                       L"其它开支", L"定制提醒", L"维修中心", L"车友"}));
  struct Case {
    int tab;
    std::vector<std::wstring> captions;
    int rows;
  };
  // The lists that hold a record (tabs 0, 2 and 7) begin with an ID column and the empty ones have
  // none, so column numbers shift by one once a record exists. The ninth tab is left out because
  // it hides the list.
  const Case cases[] = {
      {0, {L"ID", L"维修时间", L"维修项目", L"里程表", L"总计花费", L"维修地点", L"详细描述"}, 1},
      {1, {L"维修时间", L"描述", L"里程表", L"总开销", L"服务中心", L"备注"}, 0},
      {2, {L"ID", L"加油时间", L"里程表", L"加油量", L"单价", L"花费", L"油耗", L"燃油信息",
           L"详细描述"}, 1},
      {3, {L"配件名称", L"配件编号", L"单价", L"配件描述"}, 0},
      {4, {L"支出时间", L"明细", L"支出", L"备注"}, 0},
      {5, {L"支出时间", L"明细", L"支出", L"备注"}, 0},
      {6, {L"设置日期", L"设置公里数", L"描述", L"是否提醒", L"备注"}, 0},
      {7, {L"ID", L"联系人", L"厂商名称", L"联系电话", L"联系地址", L"详细描述"}, 1},
  };
  // One list control serves these tabs in turn; comparing the full captions also catches columns
  // left over from the tab before.
  for (const Case& c : cases) {
    ClickTab(dlg, IDC_MAIN_TABS, c.tab);
    EXPECT_EQ(ColumnCaptions(list), c.captions) << "tab " << c.tab;
    EXPECT_EQ(RowCount(list), c.rows) << "tab " << c.tab;
  }
  // The loop ended on tab 7, so the fuel tab is chosen again before its cells and widths are read.
  ClickTab(dlg, IDC_MAIN_TABS, 2);
  EXPECT_EQ(CellText(list, 0, 1), L"2006-04-02");
  EXPECT_EQ(CellText(list, 0, 5), L"100.0");
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 0) << "the ID column is hidden";
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0), 100);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 8, 0), 120) << "the last column";
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 75);
}

TEST_F(MainWindowTest, DeletingARecordAsksAndUpdatesTheFigures) {
  int user = m_program.AddUser(L"demo");
  int car = m_program.AddCar(user, L"大众", L"Polo", 1000);
  m_program.AddFuel(car, "2006-05-01", 950, "100.00");
  m_program.AddFuel(car, "2006-05-02", 990, "40.00");
  auto window = Open(user);
  HWND dlg = window->Handle();
  HWND list = GetDlgItem(dlg, IDC_MAIN_LIST);
  ClickTab(dlg, IDC_MAIN_TABS, 2);
  EXPECT_EQ(Text(*window, IDC_MAIN_MONTH_FUEL), L"140.0");

  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAIN_MODIFY)));
  // Sent to the dialog directly, as a user cannot click the disabled buttons. The handlers have to
  // check the selection themselves and warn.
  SendMessageW(dlg, WM_COMMAND, IDC_MAIN_MODIFY, 0);
  SendMessageW(dlg, WM_COMMAND, IDC_MAIN_DELETE, 0);
  ASSERT_EQ(m_messages.Texts(), (std::vector<std::wstring>{L"请选择要修改的记录", L"请选择要删除的记录"}));
  EXPECT_EQ(m_messages.Messages()[1].owner, nullptr);
  EXPECT_EQ(m_messages.Messages()[1].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));

  SelectRow(list, 0);  // the newest: 40.00
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAIN_DELETE)));
  // After No the row stays selected, which is why the second click below needs no new selection.
  m_messages.QueueAnswers({IDNO});
  ClickButton(dlg, IDC_MAIN_DELETE);
  EXPECT_EQ(RowCount(list), 2) << "No deletes nothing";
  ClickButton(dlg, IDC_MAIN_DELETE);
  EXPECT_EQ(m_messages.Texts().back(), L"确定要删除吗？");
  EXPECT_EQ(m_messages.Messages().back().type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
  // Of 140.0 the deleted 40.00 is gone, which leaves the 100.0 in list and figures. The selection
  // went with the row, so the delete button is off again at the end.
  EXPECT_EQ(RowCount(list), 1);
  EXPECT_EQ(CellText(list, 0, 5), L"100.0");
  EXPECT_EQ(m_program.Count(L"select count(*) from FuelLog"), 1);
  EXPECT_EQ(Text(*window, IDC_MAIN_MONTH_FUEL), L"100.0") << "the figures follow at once";
  EXPECT_EQ(Text(*window, IDC_MAIN_TOTAL), L"100.00");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAIN_DELETE)));
}

TEST_F(MainWindowTest, EditorsGetTheirSettingsAndTheWindowFollowsUp) {
  int user = m_program.AddUser(L"demo");
  int car = m_program.AddCar(user, L"大众", L"Polo", 1000);
  m_program.AddPayment(car, 1, "2006-05-01", "30");
  auto window = Open(user);
  HWND dlg = window->Handle();
  std::vector<RecordEditRequest> requests;
  // Captured by reference, so setting it before a command chooses what the next editor call stores
  // and reports.
  int reading = 0;
  // Stands in for the editor forms: it notes the request, stores a fuel record whichever editor
  // was asked for, and reports the reading back. The window has to reload from the database to
  // show that record.
  window->SetRecordEditor([&](HWND owner, const RecordEditRequest& request) {
    EXPECT_EQ(owner, dlg);
    requests.push_back(request);
    m_program.AddFuel(car, "2006-05-02", reading, "10");
    return RecordEditResult{true, reading};
  });
  // The car starts at 1000, so 1500 raises the wheels; 1200, further down, is below the new value
  // and must leave them alone.
  reading = 1500;
  SendMessageW(dlg, WM_COMMAND, ID_BOOK_FUEL, 0);  // 记帐 > 加油
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].editor, RecordEditorKind::Fuel);
  EXPECT_EQ(requests[0].mode, EditMode::Add);
  EXPECT_EQ(requests[0].carId, car);
  EXPECT_EQ(ShownDigits(dlg), (std::array<int, 6>{0, 0, 1, 5, 0, 0})) << "a higher reading raises";
  EXPECT_EQ(RowCount(GetDlgItem(dlg, IDC_MAIN_LIST)), 1) << "the list is reloaded";
  EXPECT_EQ(Text(*window, IDC_MAIN_MONTH_FUEL), L"10.0") << "and the figures";
  reading = 1200;
  ClickButton(dlg, IDC_MAIN_ADD);
  EXPECT_EQ(ShownDigits(dlg), (std::array<int, 6>{0, 0, 1, 5, 0, 0})) << "a lower one does not";

  ClickTab(dlg, IDC_MAIN_TABS, 4);
  SelectRow(GetDlgItem(dlg, IDC_MAIN_LIST), 0);
  ClickButton(dlg, IDC_MAIN_MODIFY);
  // Three calls so far: the menu command, the Add button and this Modify.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].editor, RecordEditorKind::Payment);
  EXPECT_EQ(requests[2].mode, EditMode::Modify);
  // The type has to come from the selected payment's own row; its ID is 1 as the first payment
  // stored.
  EXPECT_EQ(requests[2].feesType, 1);
  EXPECT_EQ(requests[2].recordId, 1);
  SendMessageW(dlg, WM_COMMAND, ID_BOOK_REPAIR, 0);
  EXPECT_EQ(requests.back().repairType, 1);
  SendMessageW(dlg, WM_COMMAND, ID_SET_SERVICE_CENTRE, 0);
  EXPECT_EQ(requests.back().editor, RecordEditorKind::ServiceCentre);
}

TEST_F(MainWindowTest, UpgradeRunsTheVersionCheck) {
  int user = m_program.AddUser(L"demo");
  // Nothing listens there: the check finds nothing newer and says so.
  WriteProfileText(L"update", L"DownINIURL", L"http://127.0.0.1:1/update/update.ini");
  auto window = Open(user);
  // SendMessageW returns when the command is finished, so the message box has been recorded by the
  // next line without pumping.
  SendMessageW(window->Handle(), WM_COMMAND, ID_SET_UPGRADE, 0);  // 设置 > 升级
  ASSERT_EQ(m_messages.Texts(), std::vector<std::wstring>{L"已经是最新版本了，不需要升级"});
  EXPECT_EQ(m_messages.Messages()[0].owner, window->Handle());
}

TEST_F(MainWindowTest, CollapseExpandAndCommunity) {
  int user = m_program.AddUser(L"demo");
  m_program.AddCar(user, L"大众", L"Polo", 1000);
  auto window = Open(user);
  HWND dlg = window->Handle();
  EXPECT_EQ(Text(*window, IDC_MAIN_EXPAND), L"▼") << "opens collapsed";
  // The base for the comparisons that follow: expanding adds 261 pixels, and collapsing has to
  // give back exactly this height.
  int collapsed = Height(dlg);
  ClickButton(dlg, IDC_MAIN_EXPAND);
  EXPECT_EQ(Height(dlg), collapsed + 261);
  EXPECT_EQ(Text(*window, IDC_MAIN_EXPAND), L"▲");
  ClickButton(dlg, IDC_MAIN_EXPAND);
  EXPECT_EQ(Height(dlg), collapsed);

  // Starts from the collapsed state, which shows that the command expands the window by itself.
  // Going back from tab 8 to tab 2 must bring the list into view again.
  SendMessageW(dlg, WM_COMMAND, ID_VIEW_COMMUNITY, 0);
  EXPECT_EQ(Height(dlg), collapsed + 261) << "the community expands the window";
  EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_MAIN_TABS, TCM_GETCURSEL, 0, 0), 8);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_LIST)));
  ClickTab(dlg, IDC_MAIN_TABS, 2);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_LIST)));
}

TEST_F(MainWindowTest, MaximizeHidesInTheTrayAndADoubleClickBringsItBack) {
  int user = m_program.AddUser(L"demo");
  m_program.AddCar(user, L"大众", L"Polo", 1000);
  auto window = Open(user);
  HWND dlg = window->Handle();
  // The command is turned into hiding the window; if it also reached the default handling, the
  // window would be zoomed.
  SendMessageW(dlg, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_FALSE(IsWindowVisible(dlg));
  EXPECT_FALSE(IsZoomed(dlg));
  // NIM_MODIFY succeeds for an icon that exists under this window and ID, so the call asks the
  // shell whether the icon was added. The ID has to be the one the window used.
  NOTIFYICONDATAW icon = {};
  icon.cbSize = sizeof(icon);
  icon.hWnd = dlg;
  icon.uID = 128;
  icon.uFlags = NIF_TIP;
  lstrcpynW(icon.szTip, L"单击右键打开", ARRAYSIZE(icon.szTip));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon)) << "the tray icon is there";
  // wParam carries the icon's ID and lParam the mouse message, as the shell would send them.
  SendMessageW(dlg, kTrayMessage, 128, WM_LBUTTONDOWN);
  EXPECT_FALSE(IsWindowVisible(dlg)) << "other mouse messages are ignored";
  SendMessageW(dlg, kTrayMessage, 128, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(dlg));
  // Hidden once more, so that the menu command is seen to bring the window back by itself.
  SendMessageW(dlg, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  SendMessageW(dlg, WM_COMMAND, ID_TRAY_OPEN, 0);  // tray menu "打开Motavo"
  EXPECT_TRUE(IsWindowVisible(dlg));
  SendMessageW(dlg, WM_COMMAND, ID_TRAY_EXIT, 0);
  EXPECT_TRUE(window->IsEnded()) << "退出 closes the window";
}

TEST_F(MainWindowTest, EnterMovesTheFocusInsteadOfAdding) {
  int user = m_program.AddUser(L"demo");
  m_program.AddCar(user, L"大众", L"Polo", 1000);
  auto window = Open(user);
  HWND dlg = window->Handle();
  int opened = 0;
  // Counts calls: a default button pressed by Enter would show up here as an opened editor.
  window->SetRecordEditor([&](HWND, const RecordEditRequest&) {
    ++opened;
    return RecordEditResult{};
  });
  SetForegroundWindow(dlg);
  HWND combo = GetDlgItem(dlg, IDC_MAIN_CARS);
  SetFocus(combo);
  // Posted and not sent, because the key has to pass through the message loop, where dialog keys
  // are handled. Sent straight to the combo box it would bypass that step.
  PostMessageW(combo, WM_KEYDOWN, VK_RETURN, 0);
  PumpFor(dlg, 100);
  EXPECT_NE(GetFocus(), combo);
  EXPECT_EQ(opened, 0) << "Enter must not press the default button 添 加";
  EXPECT_FALSE(window->IsEnded());
}

TEST_F(MainWindowTest, OnlineCheckEveryFiveSecondsUntilAccepted) {
  int user = m_program.AddUser(L"demo", L"stored");
  m_program.AddCar(user, L"大众", L"Polo", 1000);
  // The check's timer starts while the window opens.
  const DWORD opened = GetTickCount();
  auto window = Open(user);
  HWND dlg = window->Handle();
  // Written by the checking thread; the count tells the test what it may read.
  std::vector<std::wstring> asked;
  std::vector<DWORD> askedAt;
  // Raised after the vectors are filled, so a count of n seen by the test means that entry n - 1
  // is complete.
  std::atomic<std::size_t> askCount{0};
  std::vector<std::wstring> answers = {L"0", L"1", L"1"};
  DWORD uiThread = GetCurrentThreadId();
  std::atomic<bool> offThread{true};
  // Set after Open, which pumps for about 100 ms. The first check is due at five seconds, so it
  // already uses this function.
  window->SetOnlineAccountCheck([&](const std::wstring& name, const std::wstring& password) {
    if (GetCurrentThreadId() == uiThread) offThread = false;
    asked.push_back(name + L"/" + password);
    askedAt.push_back(GetTickCount());
    // Call 1 takes entry 0, a refusal, and call 2 entry 1, an acceptance. From call 3 on the last
    // entry repeats, so the index stays in range however often the check runs.
    std::wstring answer = answers[std::min(asked.size(), answers.size()) - 1];
    ++askCount;
    return answer;
  });
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_AD_PICTURE)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_AD_PANEL)));
  // Waits for at most 5000 + 15000 ms; the lower bound checked below is 5000 - 16 = 4984.
  ASSERT_TRUE(PumpUntil(dlg, [&] { return askCount >= 1; }, 5000 + kTimerWaitLimitMs));
  EXPECT_EQ(asked[0], L"demo/stored");
  EXPECT_GE(askedAt[0] - opened, 5000 - kTickStepMs) << "the first check after five seconds";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_AD_PICTURE))) << "refused: picture stays";
  ASSERT_TRUE(PumpUntil(dlg, [&] { return askCount >= 2; }, 5000 + kTimerWaitLimitMs));
  // Measured from the opening too: two intervals of five seconds less one tick step give 9984.
  EXPECT_GE(askedAt[1] - opened, 10000 - kTickStepMs) << "refused: checked again five seconds on";
  // 200 ms more than one interval, so a timer still running would ask a third time within the
  // wait.
  PumpFor(dlg, 5200);
  EXPECT_EQ(askCount.load(), 2u) << "an accepted check is not repeated";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_AD_PICTURE)))
      << "accepted: the web panel replaces the picture";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_MAIN_AD_PANEL))) << "the panel stays";
  EXPECT_TRUE(offThread) << "the check must not hold the window";
}
