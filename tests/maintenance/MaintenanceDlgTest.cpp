/*
 * Exercises the maintenance and repair editor through its controls: tests type into boxes, pick
 * parts in the modal picker, press Save or Enter, and then compare the form with the stored rows.
 * A save touches several tables: the visit, its changed parts, and the lists of item and service
 * centre names. The tests hold it to all or nothing, so after a failed insert the form stays open,
 * the tables are as before, and a second save from the same form succeeds. The last test runs the
 * editor from inside the main window, which has to follow the new visit.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>

#include "MaintenanceTestSupport.h"
#include "drawn/DrawnTestSupport.h"
#include "res/resource.h"
#include "ui/editors/MaintenanceDlg.h"
#include "ui/main/MainDlg.h"

namespace {

// Ends without a semicolon, so a test closes the statement itself. The order of the columns is the
// order of the cells in the expected rows.
const std::wstring kVisitColumns =
    L"select CarID,IsRepairType,Description,Date,OrderNo,Odometer,ServiceID,Comments,"
    L"Labor,Parts,Misc,Discount,Tax,Total from MaintenanceLog";
// The ID is among the columns, so a part deleted and stored again shows up as a different row.
const std::wstring kPartsColumns =
    L"select ID,MaintenanceID,PartID,Qty,Cost from ChangedPartsLog order by ID;";

class MaintenanceDlgTest : public MaintenanceFixture {
 protected:
  // Opens the form without an owner window. The record ID matters for Modify; tests that add leave
  // it at 0.
  std::unique_ptr<CMaintenanceDlg> Open(EditMode mode, int repair, int recordId = 0) {
    auto editor = std::make_unique<CMaintenanceDlg>(nullptr, Database());
    // The settings come first because Create fills the form from them: the car's odometer, the
    // item list for the kind, and in Modify the stored visit.
    editor->SetEditMode(mode);
    editor->SetRecordID(recordId);
    editor->SetRepairType(repair);
    editor->SetCarID(m_car);
    EXPECT_TRUE(editor->Create());
    ShowWindow(editor->Handle(), SW_SHOW);
    PumpFor(editor->Handle(), 30);
    return editor;
  }
  // The two required fields.
  void Name(HWND dlg, const std::wstring& description, const std::wstring& service) {
    Type(dlg, IDC_MAINT_DESCRIPTION, description);
    Type(dlg, IDC_MAINT_SERVICE, service);
  }
  // "+", then in the picker: the entry, the quantity and the unit price, "保 存".
  void PickPart(HWND dlg, int entry, const wchar_t* quantity, const wchar_t* price) {
    // The picker opens inside the ClickButton below, so its handler is queued first. The click
    // returns when the picker has closed, and the driver can then go out of scope.
    ModalDriver driver;
    driver.Expect(L"Dialog", [=](HWND picker) {
      ChooseEntry(picker, IDC_PICK_NAME, entry);
      Type(picker, IDC_PICK_QUANTITY, quantity);
      Type(picker, IDC_PICK_PRICE, price);
      PressButton(picker, IDC_PICK_SAVE);
    });
    ClickButton(dlg, IDC_MAINT_ADD_PART);
    EXPECT_FALSE(driver.Pending()) << "the part picker did not open";
  }
  void Save(HWND dlg) { ClickButton(dlg, IDC_MAINT_SAVE); }
  // A stored visit of this car with two changed parts, as an earlier save left it.
  int SeedVisitWithParts(int oilFilter, int sparkPlug) {
    // The figures fit together: 80.00 + 65.00 + 5.00 = 150.00, with 10.00 as the discount that
    // takes nothing off. The two parts, 25 and 40, make up the 65.00.
    Database().Execute(L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,OrderNo,"
                       L"Odometer,ServiceID,Comments,Labor,Parts,Misc,Discount,Tax,Total) values (" +
                       std::to_wstring(m_car) +
                       L",0,'定期保养','2006-04-20','A-17',44000,'城北店','备注','80.00','65.00',"
                       L"'5.00','10.00','0.00','150.00');");
    // Read before the parts go in, since their inserts change the last ID.
    int visit = static_cast<int>(Database().LastInsertID());
    // Cost is the amount for the whole row and not for one piece: four plugs at 10.00 make 40.
    for (auto [part, qty, cost] : {std::tuple{oilFilter, 1, L"25"}, std::tuple{sparkPlug, 4, L"40"}})
      Database().Execute(L"insert into ChangedPartsLog (MaintenanceID,PartID,Qty,Cost) values (" +
                         std::to_wstring(visit) + L"," + std::to_wstring(part) + L"," +
                         std::to_wstring(qty) + L",'" + cost + L"');");
    return visit;
  }
};

// Reads the six cells of a row in the order ID, quantity, name, serial number, amount, remark.
std::vector<std::wstring> ListRow(HWND dlg, int row) {
  HWND list = GetDlgItem(dlg, IDC_MAINT_PART_LIST);
  std::vector<std::wstring> cells;
  for (int column = 0; column < 6; ++column) cells.push_back(CellText(list, row, column));
  return cells;
}

TEST_F(MaintenanceDlgTest, OpensWithTheCarsLookupsAndOdometer) {
  m_program.AddServiceCentre(L"城北店");
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  EXPECT_EQ(WindowText(dlg), L"保养/维修");
  EXPECT_EQ(Shown(dlg, IDC_MAINT_ODOMETER), L"45000") << "the car's current odometer";
  // The discount counts in tenths of the price: 10 is the full price, 9 is ten percent off.
  EXPECT_EQ(Shown(dlg, IDC_MAINT_DISCOUNT), L"10");
  for (int id : {IDC_MAINT_LABOUR, IDC_MAINT_PARTS, IDC_MAINT_OTHER, IDC_MAINT_TAX, IDC_MAINT_TOTAL})
    EXPECT_EQ(Shown(dlg, id), L"0") << "money box " << id;
  EXPECT_EQ(ComboEntries(GetDlgItem(dlg, IDC_MAINT_SERVICE)), std::vector<std::wstring>{L"城北店"});
  auto descriptions = ComboEntries(GetDlgItem(dlg, IDC_MAINT_DESCRIPTION));
  EXPECT_EQ(descriptions.size(), 12u) << "the starting maintenance items";
  EXPECT_EQ(ColumnCaptions(GetDlgItem(dlg, IDC_MAINT_PART_LIST)),
            (std::vector<std::wstring>{L"ID", L"数量", L"零件名称", L"零件序列号", L"金额", L"备注"}));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAINT_REMOVE_PART)));
}

TEST_F(MaintenanceDlgTest, ChangedPartsListHasTheDrawnSortableHeader) {
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  HWND list = GetDlgItem(dlg, IDC_MAINT_PART_LIST);
  // Builds the notification a list view sends to its parent for a click on a header; iItem is -1
  // because no row is involved.
  auto clickColumn = [&](int column) {
    NMLISTVIEW click = {};
    click.hdr = {list, IDC_MAINT_PART_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(dlg, WM_NOTIFY, IDC_MAINT_PART_LIST, reinterpret_cast<LPARAM>(&click));
  };
  // The helper gives 0 for no arrow, -1 for descending and 1 for ascending.
  EXPECT_EQ(ShownSortArrow(list, 2), 0) << "nothing is sorted when the form opens";
  clickColumn(2);
  EXPECT_EQ(ShownSortArrow(list, 2), -1) << "a first click on 零件名称 sorts descending";
  clickColumn(2);
  EXPECT_EQ(ShownSortArrow(list, 2), 1) << "a second click turns it round";
  clickColumn(4);
  EXPECT_EQ(ShownSortArrow(list, 2), 0) << "another column takes the arrow";
  EXPECT_EQ(ShownSortArrow(list, 4), -1);
}

TEST_F(MaintenanceDlgTest, EnterSavesTheVisitWithTheTotalOfWhatIsTyped) {
  m_program.AddServiceCentre(L"城北店");
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  // Both names carry a blank on purpose. The visit stores them without it, the item list keeps the
  // description as typed, and the service name has to be matched with the stored 城北店.
  Name(dlg, L"机油 更换", L"城北 店");
  Type(dlg, IDC_MAINT_ORDER, L"A-18");
  Type(dlg, IDC_MAINT_ODOMETER, L"45500");
  Type(dlg, IDC_MAINT_COMMENTS, L"换了\r\n两样");
  Type(dlg, IDC_MAINT_LABOUR, L"100");
  Type(dlg, IDC_MAINT_PARTS, L"50");
  Type(dlg, IDC_MAINT_DISCOUNT, L"9");
  Type(dlg, IDC_MAINT_TAX, L"0.17");
  // No box lost the focus since the amounts were typed: the total box still shows 0.
  PressEnterIn(dlg, IDC_MAINT_TAX);
  EXPECT_TRUE(editor->IsEnded()) << "the save closes the form";
  // 100 + 50 = 150, times 0.9 for the discount of 9 is 135, times 1.17 for the tax is 157.95. The
  // save has to work this out itself and not take it from the total box.
  EXPECT_EQ(Rows(kVisitColumns + L";"),
            (std::vector<std::vector<std::wstring>>{
                {std::to_wstring(m_car), L"0", L"机油更换", L"2006-05-02", L"A-18", L"45500",
                 L"城北店", L"换了\r\n两样", L"100.00", L"50.00", L"0.00", L"9", L"0.17",
                 L"157.95"}}));
  // The caller gets the stored reading from here and can raise the car's odometer with it.
  EXPECT_EQ(editor->GetOdometer(), 45500);
  EXPECT_EQ(Column(L"select Description from Category where CatID='maintenance' and "
                   L"Description in ('机油 更换','机油更换');"),
            std::vector<std::wstring>{L"机油 更换"})
      << "a new item is kept as typed";
  EXPECT_EQ(Count(L"select count(*) from ServiceList;"), 1) << "城北 店 is 城北店";
}

TEST_F(MaintenanceDlgTest, TaxTypedAsAPercentage) {
  {  // Leaving the box: one range prompt, then the rate as a fraction.
    auto editor = Open(EditMode::Add, 0);
    HWND dlg = editor->Handle();
    Type(dlg, IDC_MAINT_LABOUR, L"100");
    // The focus goes into the box first, so that moving on to another box makes this one lose it,
    // which is what starts the check.
    SetFocus(GetDlgItem(dlg, IDC_MAINT_TAX));
    Type(dlg, IDC_MAINT_TAX, L"17");
    SetFocus(GetDlgItem(dlg, IDC_MAINT_OTHER));
    PumpFor(dlg, 30);
    // 17 lies outside 0 to 1, so it is reported once and then taken as 17 / 100 = 0.17. The total
    // follows as 100 x 1.17 = 117.
    EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{L"“请填入一个在0和1之间的数字。”"});
    EXPECT_EQ(Shown(dlg, IDC_MAINT_TAX), L"0.17");
    EXPECT_EQ(Shown(dlg, IDC_MAINT_TOTAL), L"117");
  }
  {  // Enter with 17 still in the box: the prompt, and nothing is stored.
    auto editor = Open(EditMode::Add, 0);
    HWND dlg = editor->Handle();
    Name(dlg, L"定期保养", L"城北店");
    Type(dlg, IDC_MAINT_TAX, L"17");
    PressEnterIn(dlg, IDC_MAINT_TAX);
    // The fixture's recorder still holds the message of the first block, so two means one new
    // prompt.
    EXPECT_EQ(m_messages.Texts().size(), 2u);
    EXPECT_FALSE(editor->IsEnded());
    EXPECT_EQ(Count(L"select count(*) from MaintenanceLog;"), 0);
  }
}

TEST_F(MaintenanceDlgTest, RequiredFieldsAndTheOdometerReported) {
  struct Case {
    const char* name;
    const wchar_t* description;
    const wchar_t* service;
    const wchar_t* odometer;
    bool stored;
    int reported;
  };
  // Blanks alone count as empty. A refused form reports 0, and so does a visit saved without a
  // reading, as there is no figure to raise the car's odometer with.
  const Case cases[] = {
      {"no description", L"", L"城北店", L"45500", false, 0},
      {"a service centre of blanks", L"定期保养", L"   ", L"45500", false, 0},
      {"a reading", L"定期保养", L"城北店", L"45500", true, 45500},
      {"no reading stores 0 and reports none", L"定期保养", L"城北店", L"", true, 0},
  };
  for (const Case& c : cases) {
    Database().Execute(L"delete from MaintenanceLog;");
    // A recorder for this case alone, so that messages of earlier cases are not counted.
    MessageRecorder messages;
    auto editor = Open(EditMode::Add, 1);
    HWND dlg = editor->Handle();
    Name(dlg, c.description, c.service);
    Type(dlg, IDC_MAINT_ODOMETER, c.odometer);
    Save(dlg);
    EXPECT_EQ(editor->IsEnded(), c.stored) << c.name;
    EXPECT_EQ(editor->GetOdometer(), c.reported) << c.name;
    if (c.stored) {
      // For the empty box odometer[0] is the terminating null, so the stored value is compared
      // with 0.
      EXPECT_EQ(Column(L"select Odometer from MaintenanceLog;"),
                std::vector<std::wstring>{c.odometer[0] ? c.odometer : L"0"})
          << c.name;
    } else {
      EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{L"请注意，标有“*”为必填项。"}) << c.name;
      EXPECT_EQ(Count(L"select count(*) from MaintenanceLog;"), 0) << c.name;
    }
  }
}

TEST_F(MaintenanceDlgTest, AReadingTheOdometerWheelsCannotShowIsRefused) {
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  Name(dlg, L"定期保养", L"城北店");
  // Eleven digits are past 999999 and also past a 32-bit integer, so the range has to be checked
  // before the text is cut down to an int.
  Type(dlg, IDC_MAINT_ODOMETER, L"99999999999");
  Save(dlg);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{L"“请填入一个在0和999999之间的整数。”"});
  EXPECT_FALSE(editor->IsEnded());
  EXPECT_EQ(Count(L"select count(*) from MaintenanceLog;"), 0);
}

TEST_F(MaintenanceDlgTest, ReminderButtonsOpenANewReminderForTheCar) {
  AddPart(L"轮胎", L"T-1", L"300.00");
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  // Makes a handler that notes the kilometres shown and cancels. It keeps a reference to the
  // string passed in, so both strings are declared before the driver that holds the handlers.
  auto reminderFromHere = [](std::wstring& shown) {
    return [&shown](HWND reminder) {
      shown = Shown(reminder, IDC_REMINDER_KILOMETRES);
      PressButton(reminder, IDCANCEL);
    };
  };
  std::wstring fromEditor;
  std::wstring fromPicker;
  ModalDriver driver;
  driver.Expect(L"定制提醒", reminderFromHere(fromEditor));
  ClickButton(dlg, IDC_MAINT_REMINDER);
  // Two modal windows deep: the reminder opens from inside the picker, so its handler is queued
  // within the picker's, just before the click. That click returns when the reminder is closed,
  // and then the picker can be cancelled.
  driver.Expect(L"Dialog", [&](HWND picker) {
    driver.Expect(L"定制提醒", reminderFromHere(fromPicker));
    ClickButton(picker, IDC_PICK_REMINDER);
    PressButton(picker, IDCANCEL);
  });
  ClickButton(dlg, IDC_MAINT_ADD_PART);
  EXPECT_FALSE(driver.Pending());
  EXPECT_EQ(fromEditor, L"45000") << "a new reminder starts at the car's odometer";
  EXPECT_EQ(fromPicker, L"45000");
  EXPECT_EQ(Count(L"select count(*) from ReminderList;"), 0);
  EXPECT_FALSE(editor->IsEnded());
}

TEST_F(MaintenanceDlgTest, AServiceCentreIsAddedOnlyWhenNoStoredNameIsTheSame) {
  struct Case {
    const char* name;
    std::vector<std::wstring> stored;
    const wchar_t* typed;
    int added;
  };
  // Names are compared whole, with blanks and case ignored. ABCD must not count as ABC, and in the
  // third case the search has to go on past ABCD to reach the exact AB.
  const Case cases[] = {
      {"ABC is not ABCD", {L"ABCD"}, L"ABC", 1},
      {"abc is ABC", {L"ABC"}, L"abc", 0},
      {"AB behind ABCD", {L"ABCD", L"AB"}, L"AB", 0},
      {"a stored name with blanks", {L"城北 修理厂"}, L"城北修理厂", 0},
      {"a new name", {}, L"城南店", 1},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty list, so the expected count is the stored names plus those
    // added: 1 + 1 for ABC, 1 + 0 for abc.
    Database().Execute(L"delete from ServiceList;");
    for (const std::wstring& company : c.stored) m_program.AddServiceCentre(company);
    auto editor = Open(EditMode::Add, 0);
    Name(editor->Handle(), L"定期保养", c.typed);
    Save(editor->Handle());
    ASSERT_TRUE(editor->IsEnded()) << c.name;
    EXPECT_EQ(Count(L"select count(*) from ServiceList;"),
              static_cast<int>(c.stored.size()) + c.added)
        << c.name;
  }
}

TEST_F(MaintenanceDlgTest, ANewNameIsAddedOnceAndOnlyToItsKind) {
  // The first save adds the item and the service centre. The spelling without the blank and the
  // repeated one have to be recognised as the same item, which leaves one row.
  for (const wchar_t* typed : {L"底盘 检查", L"底盘检查", L"底盘 检查"}) {
    auto editor = Open(EditMode::Add, 1);
    Name(editor->Handle(), typed, L"城北 店");
    Save(editor->Handle());
    ASSERT_TRUE(editor->IsEnded());
  }
  // Compared with "=": "like" on GBK bytes folds the case of trailing bytes.
  EXPECT_EQ(Rows(L"select CatID,Description from Category where Description in "
                 L"('底盘 检查','底盘检查');"),
            (std::vector<std::vector<std::wstring>>{{L"repair", L"底盘 检查"}}));
  EXPECT_EQ(Column(L"select CompanyName from ServiceList;"), std::vector<std::wstring>{L"城北 店"});
  // The visits hold the description without blanks, so the three saves give one distinct text.
  EXPECT_EQ(Column(L"select distinct Description from MaintenanceLog;"),
            std::vector<std::wstring>{L"底盘检查"});

  // The editor is a temporary here. It lives to the end of the full statement, so its window still
  // exists while the entries are read.
  auto repairs = ComboEntries(GetDlgItem(Open(EditMode::Add, 1)->Handle(), IDC_MAINT_DESCRIPTION));
  auto maintenance = ComboEntries(GetDlgItem(Open(EditMode::Add, 0)->Handle(), IDC_MAINT_DESCRIPTION));
  EXPECT_NE(std::find(repairs.begin(), repairs.end(), L"底盘 检查"), repairs.end());
  EXPECT_EQ(std::find(maintenance.begin(), maintenance.end(), L"底盘 检查"), maintenance.end());
  EXPECT_EQ(std::find(maintenance.begin(), maintenance.end(), L"更换刹车片"), maintenance.end())
      << "the maintenance form lists no repair items";
}

TEST_F(MaintenanceDlgTest, PickingAndRemovingChangedParts) {
  AddPart(L"机油滤清器", L"OF-1", L"25.00", L"原厂");
  AddPart(L"火花塞", L"SP-4", L"12.50", L"铱金");
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  Type(dlg, IDC_MAINT_LABOUR, L"80");
  // Entry 1 is the second part, and 2 x 12.5 = 25.00. For a part just picked, the ID cell shows
  // the part's own ID, here 2, because there is no row in ChangedPartsLog yet.
  PickPart(dlg, 1, L"2", L"12.5");
  EXPECT_EQ(ListRow(dlg, 0), (std::vector<std::wstring>{L"2", L"2", L"火花塞", L"SP-4", L"25.00", L"铱金"}));
  EXPECT_EQ(Shown(dlg, IDC_MAINT_PARTS), L"25");
  EXPECT_EQ(Shown(dlg, IDC_MAINT_LABOUR), L"80") << "what was typed stays";
  // Labour 80 plus parts 25: picking a part has to bring the total up to date as well as the parts
  // amount.
  EXPECT_EQ(Shown(dlg, IDC_MAINT_TOTAL), L"105");

  // The new amount is added to what the box holds: 25 + 25 = 50.
  PickPart(dlg, 0, L"1", L"25");
  EXPECT_EQ(ListRow(dlg, 0)[2], L"机油滤清器") << "the newest row is on top";
  EXPECT_EQ(Shown(dlg, IDC_MAINT_PARTS), L"50");

  {  // Closing the picker adds nothing.
    ModalDriver driver;
    driver.Expect(L"Dialog", [](HWND picker) { PressButton(picker, IDCANCEL); });
    ClickButton(dlg, IDC_MAINT_ADD_PART);
  }
  EXPECT_EQ(RowCount(GetDlgItem(dlg, IDC_MAINT_PART_LIST)), 2);

  // No row is selected, so the command must warn and leave the list alone.
  ClickButton(dlg, IDC_MAINT_REMOVE_PART);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{L"请选择要删除的记录"});
  EXPECT_EQ(m_messages.Messages().back().caption, L"") << "no caption, as the fuel form's warning";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAINT_REMOVE_PART)));

  // The user lowered the parts amount by hand: removing 25.00 leaves 0, not -15.
  Type(dlg, IDC_MAINT_PARTS, L"10");
  SelectRow(GetDlgItem(dlg, IDC_MAINT_PART_LIST), 0);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_MAINT_REMOVE_PART)));
  // Holds for the first confirmation; the second one gets the standing Yes.
  m_messages.QueueAnswers({IDNO});
  ClickButton(dlg, IDC_MAINT_REMOVE_PART);
  EXPECT_EQ(RowCount(GetDlgItem(dlg, IDC_MAINT_PART_LIST)), 2) << "No keeps the row";
  SelectRow(GetDlgItem(dlg, IDC_MAINT_PART_LIST), 0);
  ClickButton(dlg, IDC_MAINT_REMOVE_PART);
  EXPECT_EQ(m_messages.Texts().back(), L"确定要删除吗？");
  EXPECT_EQ(RowCount(GetDlgItem(dlg, IDC_MAINT_PART_LIST)), 1);
  EXPECT_EQ(Shown(dlg, IDC_MAINT_PARTS), L"0");
  // Labour 80 plus a parts amount that stopped at 0.
  EXPECT_EQ(Shown(dlg, IDC_MAINT_TOTAL), L"80");

  Name(dlg, L"定期保养", L"城北店");
  Save(dlg);
  int visit = std::stoi(Column(L"select max(ID) from MaintenanceLog;").at(0));
  // The removed filter must not reach the table. The plugs go in with the amount of their row, 2 x
  // 12.5.
  EXPECT_EQ(Rows(L"select MaintenanceID,PartID,Qty,Cost from ChangedPartsLog;"),
            (std::vector<std::vector<std::wstring>>{{std::to_wstring(visit), L"2", L"2", L"25.00"}}));
}

TEST_F(MaintenanceDlgTest, ModifyShowsTheVisitAndSavingTwiceKeepsItsParts) {
  int filter = AddPart(L"机油滤清器", L"OF-1", L"25.00", L"原厂");
  int plug = AddPart(L"火花塞", L"SP-4", L"10.00", L"铱金");
  int visit = SeedVisitWithParts(filter, plug);
  // Taken with the row IDs before an editor has opened the visit. Two saves without a change must
  // leave these same rows, not copies or replacements.
  auto before = Rows(kPartsColumns);
  // The second round opens what the first one saved, so parts lost or doubled by saving would show
  // in the form as well as in the table.
  for (int round = 0; round < 2; ++round) {
    auto editor = Open(EditMode::Modify, 0, visit);
    HWND dlg = editor->Handle();
    EXPECT_EQ(Shown(dlg, IDC_MAINT_DESCRIPTION), L"定期保养");
    EXPECT_EQ(Shown(dlg, IDC_MAINT_ORDER), L"A-17");
    EXPECT_EQ(Shown(dlg, IDC_MAINT_ODOMETER), L"44000") << "the visit's reading, not the car's";
    EXPECT_EQ(Shown(dlg, IDC_MAINT_SERVICE), L"城北店");
    EXPECT_EQ(Shown(dlg, IDC_MAINT_PARTS), L"65");
    EXPECT_EQ(Shown(dlg, IDC_MAINT_TOTAL), L"150");
    HWND list = GetDlgItem(dlg, IDC_MAINT_PART_LIST);
    ASSERT_EQ(RowCount(list), 2);
    // before[1][0] is an ID from ChangedPartsLog: loaded rows show that one in the ID cell, unlike
    // rows just picked, which show the part's ID.
    EXPECT_EQ(ListRow(dlg, 0), (std::vector<std::wstring>{before[1][0], L"4", L"火花塞", L"SP-4",
                                                           L"40.00", L"铱金"}))
        << "loaded rows show the last stored first";
    Save(dlg);
    EXPECT_TRUE(editor->IsEnded());
  }
  EXPECT_EQ(Rows(kPartsColumns), before);
  EXPECT_EQ(Count(L"select count(*) from MaintenanceLog;"), 1);
}

TEST_F(MaintenanceDlgTest, ALoadedPartRemovedIsDeletedOnlyBySavingTheVisit) {
  int filter = AddPart(L"机油滤清器", L"OF-1", L"25.00");
  int plug = AddPart(L"火花塞", L"SP-4", L"10.00");
  struct Case {
    const char* name;
    int closeWith;
    int partsLeft;
    const wchar_t* storedParts;
  };
  // The parts of 25.00 and 40.00 make 65.00. Without the plugs 25.00 is left, but the table may
  // say so only once the visit is saved; until then the removal lives in the form.
  const Case cases[] = {{"saved", IDC_MAINT_SAVE, 1, L"25.00"},
                        {"closed with 退 出", IDCANCEL, 2, L"65.00"}};
  for (const Case& c : cases) {
    // Clears the rows of the case before, so the counts start from this visit's two parts.
    Database().Execute(L"delete from MaintenanceLog; delete from ChangedPartsLog;");
    int visit = SeedVisitWithParts(filter, plug);
    auto editor = Open(EditMode::Modify, 0, visit);
    HWND dlg = editor->Handle();
    SelectRow(GetDlgItem(dlg, IDC_MAINT_PART_LIST), 0);  // the spark plugs, 40.00
    ClickButton(dlg, IDC_MAINT_REMOVE_PART);
    ClickButton(dlg, c.closeWith);
    EXPECT_TRUE(editor->IsEnded()) << c.name;
    EXPECT_EQ(Count(L"select count(*) from ChangedPartsLog;"), c.partsLeft) << c.name;
    EXPECT_EQ(Column(L"select Parts from MaintenanceLog;"), std::vector<std::wstring>{c.storedParts})
        << c.name;
  }
  // The case that closed without saving ran last, so its visit is the one row in the table.
  auto editor = Open(EditMode::Modify, 0, std::stoi(Column(L"select ID from MaintenanceLog;").at(0)));
  EXPECT_EQ(RowCount(GetDlgItem(editor->Handle(), IDC_MAINT_PART_LIST)), 2)
      << "after 退 出 both parts come back";
}

TEST_F(MaintenanceDlgTest, AFailedVisitInsertStoresNoPartsAndNoNames) {
  AddPart(L"火花塞", L"SP-4", L"12.50");
  // An earlier visit: the newest ID a read-back after the failed insert would find.
  m_program.AddMaintenance(m_car, 0, "2006-04-01", 44000, "30.00");
  // The item list starts out filled, so the later counts are compared with this one and not with
  // zero.
  int categories = Count(L"select count(*) from Category;");
  // Makes SQLite refuse the insert before a row exists, with an error text that the form has to
  // pass on.
  Database().Execute(L"create trigger refuse before insert on MaintenanceLog "
                     L"begin select raise(abort, 'disk full'); end;");
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  Name(dlg, L"全车检查", L"城南店");
  Type(dlg, IDC_MAINT_ODOMETER, L"46000");
  PickPart(dlg, 0, L"2", L"12.5");
  Save(dlg);
  EXPECT_EQ(m_messages.Texts().size(), 1u) << "SQLite's message";
  EXPECT_FALSE(editor->IsEnded()) << "the form keeps what was typed";
  EXPECT_EQ(editor->GetOdometer(), 0) << "no stored reading to raise the car's odometer";
  // A save that went on after the failure would attach the part to the earlier visit, the newest
  // in the table, and this count would be 1.
  EXPECT_EQ(Count(L"select count(*) from ChangedPartsLog;"), 0);
  EXPECT_EQ(Count(L"select count(*) from Category;"), categories);
  EXPECT_EQ(Count(L"select count(*) from ServiceList;"), 0);
  EXPECT_EQ(Shown(dlg, IDC_MAINT_DESCRIPTION), L"全车检查");
  EXPECT_EQ(RowCount(GetDlgItem(dlg, IDC_MAINT_PART_LIST)), 1);

  // With the trigger gone, the same form must save what it still holds: the visit, its part and
  // both names.
  Database().Execute(L"drop trigger refuse;");
  Save(dlg);
  ASSERT_TRUE(editor->IsEnded());
  EXPECT_EQ(editor->GetOdometer(), 46000);
  std::wstring visit = Column(L"select ID from MaintenanceLog where Description='全车检查';").at(0);
  EXPECT_EQ(Column(L"select MaintenanceID from ChangedPartsLog;"), std::vector<std::wstring>{visit});
  // One more than before the first attempt: the failed save must not have left the name behind,
  // nor the second added it twice.
  EXPECT_EQ(Count(L"select count(*) from Category;"), categories + 1);
  EXPECT_EQ(Count(L"select count(*) from ServiceList;"), 1);
}

TEST_F(MaintenanceDlgTest, AFailedPartInsertStoresNothingOfTheVisit) {
  AddPart(L"机油滤清器", L"OF-1", L"25.00");
  AddPart(L"火花塞", L"SP-4", L"12.50");
  int wiper = AddPart(L"雨刮片", L"W-2", L"35.00");
  int categories = Count(L"select count(*) from Category;");
  // The third part's insert fails, after the visit, both names and two parts went in.
  Database().Execute(L"create trigger refuse before insert on ChangedPartsLog when new.PartID=" +
                     std::to_wstring(wiper) + L" begin select raise(abort, 'disk full'); end;");
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  Name(dlg, L"全车检查", L"城南店");
  Type(dlg, IDC_MAINT_ODOMETER, L"46000");
  // Picked in this order so that the wipers, which the trigger refuses, are the last to be stored.
  PickPart(dlg, 0, L"1", L"25");
  PickPart(dlg, 1, L"4", L"12.5");
  PickPart(dlg, 2, L"2", L"35");
  Save(dlg);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{L"disk full"}) << "SQLite's message, once";
  EXPECT_FALSE(editor->IsEnded()) << "the form keeps what was typed";
  EXPECT_EQ(editor->GetOdometer(), 0);
  // Visit, parts and names have to be undone together: rows that had gone in before the failure
  // must be gone again.
  EXPECT_EQ(Count(L"select count(*) from MaintenanceLog;"), 0);
  EXPECT_EQ(Count(L"select count(*) from ChangedPartsLog;"), 0);
  EXPECT_EQ(Count(L"select count(*) from ServiceList;"), 0);
  EXPECT_EQ(Count(L"select count(*) from Category;"), categories);
  EXPECT_EQ(RowCount(GetDlgItem(dlg, IDC_MAINT_PART_LIST)), 3);
  // 25 + 4 x 12.5 + 2 x 35 = 145, untouched by the failed save.
  EXPECT_EQ(Shown(dlg, IDC_MAINT_PARTS), L"145");

  Database().Execute(L"drop trigger refuse;");
  Save(dlg);
  ASSERT_TRUE(editor->IsEnded());
  std::wstring visit = Column(L"select ID from MaintenanceLog;").at(0);
  // Joins visit, quantity and amount into one text for each part. The retry has to store the three
  // parts once, in the order of picking, under the new visit.
  EXPECT_EQ(Column(L"select MaintenanceID||':'||Qty||':'||Cost from ChangedPartsLog order by ID;"),
            (std::vector<std::wstring>{visit + L":1:25.00", visit + L":4:50.00",
                                       visit + L":2:70.00"}));
  EXPECT_EQ(Count(L"select count(*) from ServiceList;"), 1);
  EXPECT_EQ(Count(L"select count(*) from Category;"), categories + 1);
}

TEST_F(MaintenanceDlgTest, MinusRemovesThePartItsRowShowsWhateverTheOrder) {
  int filter = AddPart(L"机油滤清器", L"OF-1", L"25.00");
  AddPart(L"火花塞", L"SP-4", L"12.50");
  int wiper = AddPart(L"雨刮片", L"W-2", L"35.00");
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  HWND list = GetDlgItem(dlg, IDC_MAINT_PART_LIST);
  PickPart(dlg, 0, L"1", L"25");
  PickPart(dlg, 1, L"1", L"12.5");
  PickPart(dlg, 2, L"1", L"35");
  ClickColumn(dlg, IDC_MAINT_PART_LIST, 2);
  // A sort may put rows it finds equal in another order: the top row (the
  // wipers) goes to the bottom, with its item data, as a sort would move it.
  LVITEMW moved = {};
  moved.mask = LVIF_PARAM;
  moved.iItem = 0;
  // Fetches the item data, which has to travel with the row; the cell texts alone would not tell
  // the form which part the row stands for.
  ASSERT_TRUE(ListView_GetItem(list, &moved));
  // Copied before the row is deleted. The list is handed pointers into these strings below, so
  // they have to stay alive until the cells are set.
  std::vector<std::wstring> cells = ListRow(dlg, 0);
  ListView_DeleteItem(list, 0);
  moved.mask = LVIF_PARAM | LVIF_TEXT;
  // Two rows are left after the deletion, at 0 and 1, so index 2 is the bottom.
  moved.iItem = 2;
  moved.pszText = cells[0].data();
  // The list reports where the row really went, and the remaining cells are filled in there.
  int at = ListView_InsertItem(list, &moved);
  for (int column = 1; column < 6; ++column)
    ListView_SetItemText(list, at, column, cells[static_cast<std::size_t>(column)].data());
  ASSERT_EQ(ListRow(dlg, 0)[2], L"火花塞");

  SelectRow(list, 0);
  // Row 0 now shows the plugs, whose place among the picked parts is the middle one. A form that
  // went by the row number would take off another part.
  ClickButton(dlg, IDC_MAINT_REMOVE_PART);
  std::vector<std::wstring> names;
  for (int row = 0; row < RowCount(list); ++row) names.push_back(CellText(list, row, 2));
  // The wipers are on top again although they stood at the bottom when the button was clicked: the
  // removal does not keep the order made by hand above.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"雨刮片", L"机油滤清器"}))
      << "the spark plugs shown in the row are the part taken off";
  // 25 + 12.5 + 35 = 72.5, less the 12.5 of the plugs.
  EXPECT_EQ(Shown(dlg, IDC_MAINT_PARTS), L"60");
  Name(dlg, L"定期保养", L"城北店");
  Save(dlg);
  EXPECT_EQ(Column(L"select PartID from ChangedPartsLog order by PartID;"),
            (std::vector<std::wstring>{std::to_wstring(filter), std::to_wstring(wiper)}));
}

TEST_F(MaintenanceDlgTest, TaxAndDiscountKeepTheirDigitsAndTheTotalWhenReopened) {
  auto editor = Open(EditMode::Add, 0);
  HWND dlg = editor->Handle();
  Name(dlg, L"定期保养", L"城北店");
  Type(dlg, IDC_MAINT_LABOUR, L"100");
  Type(dlg, IDC_MAINT_DISCOUNT, L"9.25");
  Type(dlg, IDC_MAINT_TAX, L"0.175");
  Save(dlg);
  ASSERT_TRUE(editor->IsEnded());
  // 100 x 0.925 = 92.5, and 92.5 x 1.175 = 108.6875, stored as 108.69. With the tax rounded to
  // 0.18 the total would be 109.15, so the rates have to be stored with the digits typed.
  EXPECT_EQ(Rows(L"select Discount,Tax,Total from MaintenanceLog;"),
            (std::vector<std::vector<std::wstring>>{{L"9.25", L"0.175", L"108.69"}}));

  auto reopened = Open(EditMode::Modify, 0, std::stoi(Column(L"select ID from MaintenanceLog;").at(0)));
  HWND form = reopened->Handle();
  EXPECT_EQ(Shown(form, IDC_MAINT_TAX), L"0.175");
  // Leaving a money box computes the total again from what was stored.
  SetFocus(GetDlgItem(form, IDC_MAINT_LABOUR));
  SetFocus(GetDlgItem(form, IDC_MAINT_OTHER));
  PumpFor(form, 30);
  // The form shows the unrounded product. Saving again rounds it to the same 108.69, so reopening
  // a visit does not shift its total.
  EXPECT_EQ(Shown(form, IDC_MAINT_TOTAL), L"108.6875");
  Save(form);
  EXPECT_EQ(Column(L"select Total from MaintenanceLog;"), std::vector<std::wstring>{L"108.69"});
}

TEST_F(MaintenanceDlgTest, ATotalPastTheBoundIsRefusedHoweverTheFormIsSaved) {
  struct Case {
    const char* name;
    bool enter;  // Enter in a money box; else "保 存", which takes the focus first
  };
  for (const Case& c : {Case{"Enter in a money box", true}, Case{"保 存", false}}) {
    MessageRecorder messages;
    auto editor = Open(EditMode::Add, 0);
    HWND dlg = editor->Handle();
    Name(dlg, L"定期保养", L"城北店");
    // The two amounts are below the bound one by one, but add up to 1200000000, so it is the total
    // that is refused and not a single box.
    Type(dlg, IDC_MAINT_LABOUR, L"600000000");
    SetFocus(GetDlgItem(dlg, IDC_MAINT_PARTS));
    Type(dlg, IDC_MAINT_PARTS, L"600000000");
    if (c.enter) {
      PressEnterIn(dlg, IDC_MAINT_PARTS);
    } else {
      // Moving the focus to the button runs the check for leaving the box before the save runs.
      // The user must still see one prompt, not one from each.
      SetFocus(GetDlgItem(dlg, IDC_MAINT_SAVE));
      PumpFor(dlg, 30);
      Save(dlg);
    }
    EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{L"“请填入一个在0和1000000000之间的数字。”"})
        << c.name;
    EXPECT_FALSE(editor->IsEnded()) << c.name;
    EXPECT_EQ(Count(L"select count(*) from MaintenanceLog;"), 0) << c.name;
  }
}

TEST_F(MaintenanceDlgTest, AStoredFigureThatIsNoNumberIsNoDiscountAndNoTax) {
  // "1e999" in a damaged or foreign file reads as infinity; the editor hung
  // the first time the focus left a money box.
  for (const wchar_t* figure : {L"1e999", L"-1e999"}) {
    Database().Execute(L"delete from MaintenanceLog;");
    Database().Execute(
        L"insert into MaintenanceLog (CarID,IsRepairType,Description,Date,OrderNo,Odometer,"
        L"ServiceID,Comments,Labor,Parts,Misc,Discount,Tax,Total) values (" +
        std::to_wstring(m_car) + L",0,'定期保养','2006-04-20','',44000,'城北店','','80.00',"
        L"'20.00','0.00','" + figure + L"','" + figure + L"','" + figure + L"');");
    auto editor = Open(EditMode::Modify, 0, static_cast<int>(Database().LastInsertID()));
    HWND dlg = editor->Handle();
    // A figure that is not finite is replaced by its neutral value: 10 for no discount, 0 for no
    // tax. The total box shows 0 until the form computes it.
    EXPECT_EQ(Shown(dlg, IDC_MAINT_DISCOUNT), L"10");
    EXPECT_EQ(Shown(dlg, IDC_MAINT_TAX), L"0");
    EXPECT_EQ(Shown(dlg, IDC_MAINT_TOTAL), L"0");
    SetFocus(GetDlgItem(dlg, IDC_MAINT_LABOUR));
    SetFocus(GetDlgItem(dlg, IDC_MAINT_OTHER));
    PumpFor(dlg, 30);
    // 80.00 + 20.00 at full price and without tax, worked out when the labour box lost the focus.
    EXPECT_EQ(Shown(dlg, IDC_MAINT_TOTAL), L"100");
    // Saving puts usable figures in place of the damaged ones in the table.
    Save(dlg);
    EXPECT_EQ(Rows(L"select Discount,Tax,Total from MaintenanceLog;"),
              (std::vector<std::vector<std::wstring>>{{L"10", L"0", L"100.00"}}));
  }
}

TEST_F(MaintenanceDlgTest, TheMainWindowAddsAVisitWithPartsAndFollowsItsReading) {
  AddPart(L"机油滤清器", L"OF-1", L"25.00");
  AddPart(L"机油", L"5W-30", L"45.00");
  CMainDlg window;
  window.UseProgramFolder(Database(), m_program.Path());
  window.SetUserID(m_user);
  ASSERT_TRUE(window.Create());
  HWND main = window.Handle();
  ShowWindow(main, SW_SHOW);
  PumpFor(main, 50);
  // Tab 1 is the maintenance list; the Add button opens the editor that belongs to the tab shown.
  ClickTab(main, IDC_MAIN_TABS, 1);
  ModalDriver driver;
  // Runs while the editor is open over the main window. PickPart sets up a driver of its own in
  // here, nested in the outer one, for each picker it opens.
  driver.Expect(L"保养/维修", [this](HWND editor) {
    Name(editor, L"定期保养", L"城北店");
    Type(editor, IDC_MAINT_ODOMETER, L"45600");
    Type(editor, IDC_MAINT_LABOUR, L"60");
    PickPart(editor, 0, L"1", L"25");
    PickPart(editor, 1, L"4", L"45");
    PressButton(editor, IDC_MAINT_SAVE);
  });
  ClickButton(main, IDC_MAIN_ADD);
  ASSERT_FALSE(driver.Pending());
  // Labour 60 plus parts 1 x 25 and 4 x 45 make 265.
  EXPECT_EQ(Column(L"select Total from MaintenanceLog;"), std::vector<std::wstring>{L"265.00"});
  EXPECT_EQ(Count(L"select count(*) from ChangedPartsLog;"), 2);
  HWND list = GetDlgItem(main, IDC_MAIN_LIST);
  ASSERT_EQ(RowCount(list), 1) << "the maintenance list is reloaded";
  // With a record in it the list starts with an ID column, which puts the total in column 4.
  EXPECT_EQ(CellText(list, 0, 4), L"265.00");
  EXPECT_EQ(window.ItemText(IDC_MAIN_MONTH_MAINTENANCE), L"265.0") << "the month's sum as SQLite gives it";
  // The car stood at 45000; the six wheels show the new 45600 with a leading 0.
  EXPECT_EQ(ShownDigits(main), (std::array<int, 6>{0, 4, 5, 6, 0, 0})) << "the reading raises the car's";
  window.EndDialog(IDCANCEL);
}

}  // namespace
