/*
 * Drives the parts book's entry form and its part picker through their controls, then checks the
 * stored rows, the picker's results and the messages shown. Forms opened by the two helpers return
 * at once, so a test can work them line by line. A form opened from the picker's new button or
 * through OpenRecordEditor is handled by a ModalDriver callback instead, which has to be
 * registered before the form opens. Each test starts from the fixture's user and car and adds the
 * parts it needs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "MaintenanceTestSupport.h"
#include "res/resource.h"
#include "ui/editors/PartInfoDlg.h"
#include "ui/editors/PartSelectDlg.h"
#include "ui/editors/RecordEditors.h"
#include "win/Text.h"

namespace {

class PartsBookTest : public MaintenanceFixture {
 protected:
  // Mode, car and record are set before Create, since a form opened to modify already shows its
  // part when Create returns. The record id matters only for an existing part, so adding leaves it
  // at 0.
  std::unique_ptr<CPartInfoDlg> OpenEntry(EditMode mode, int recordId = 0) {
    auto entry = std::make_unique<CPartInfoDlg>(nullptr, Database());
    entry->SetEditMode(mode);
    entry->SetCarID(m_car);
    entry->SetRecordID(recordId);
    EXPECT_TRUE(entry->Create());
    return entry;
  }
  std::unique_ptr<CPartSelectDlg> OpenPicker() {
    auto picker = std::make_unique<CPartSelectDlg>(nullptr, Database());
    picker->SetCarID(m_car);
    EXPECT_TRUE(picker->Create());
    ShowWindow(picker->Handle(), SW_SHOW);
    return picker;
  }
};

TEST_F(PartsBookTest, APartIsStoredWithItsPriceInTwoDecimals) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* stored;
  };
  const Case cases[] = {{L"15", L"15.00"}, {L"12.345", L"12.35"}, {L"abc", L"0.00"},
                        {L"", L"0.00"},    {L"1e999", L"0.00"}};
  for (const Case& c : cases) {
    // The comparison below expects exactly one row, so the part stored by the previous case has to
    // go first.
    Database().Execute(L"delete from PartsBook;");
    auto entry = OpenEntry(EditMode::Add);
    HWND dlg = entry->Handle();
    Type(dlg, IDC_PART_NAME, L"机油");
    Type(dlg, IDC_PART_NUMBER, L"5W-30");
    Type(dlg, IDC_PART_PRICE, c.typed);
    Type(dlg, IDC_PART_COMMENTS, L"全合成");
    ClickButton(dlg, IDOK);
    EXPECT_TRUE(entry->IsEnded()) << ToUtf8(c.typed);
    // printf fixes the text at two decimals, so the comparison does not depend on how the database
    // writes a number: 15 reads 15.00. A price that is no usable number, such as "abc" or "1e999",
    // is stored as 0 and does not stop the save.
    EXPECT_EQ(Rows(L"select CarID,PartDesc,PartNo,printf('%.2f',Price),Comments from PartsBook;"),
              (std::vector<std::vector<std::wstring>>{
                  {std::to_wstring(m_car), L"机油", L"5W-30", c.stored, L"全合成"}}))
        << ToUtf8(c.typed);
  }
}

TEST_F(PartsBookTest, ANameIsRequiredAndBlanksCountAsOne) {
  auto entry = OpenEntry(EditMode::Add);
  HWND dlg = entry->Handle();
  EXPECT_EQ(WindowText(dlg), L"配件信息");
  auto names = ComboEntries(GetDlgItem(dlg, IDC_PART_NAME));
  EXPECT_EQ(names.size(), 13u) << "the starting 'Part' names";
  EXPECT_EQ(names.front(), L"机油");
  ClickButton(dlg, IDOK);
  // With the name left empty, saving shows this one message, keeps the form open and stores
  // nothing.
  EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{L"保存失败\n请注意，标有\"*\"为必填项。"});
  EXPECT_FALSE(entry->IsEnded());
  EXPECT_EQ(Count(L"select count(*) from PartsBook;"), 0);
  // Two blanks are enough to pass the required field, and they are stored untrimmed.
  Type(dlg, IDC_PART_NAME, L"  ");
  ClickButton(dlg, IDOK);
  EXPECT_TRUE(entry->IsEnded());
  EXPECT_EQ(Column(L"select PartDesc from PartsBook;"), std::vector<std::wstring>{L"  "});
}

TEST_F(PartsBookTest, ModifyShowsThePartAndKeepsItsCar) {
  int part = AddPart(L"火花塞", L"SP-4", L"12.50", L"铱金");
  auto entry = OpenEntry(EditMode::Modify, part);
  HWND dlg = entry->Handle();
  EXPECT_EQ(Shown(dlg, IDC_PART_NAME), L"火花塞");
  EXPECT_EQ(Shown(dlg, IDC_PART_NUMBER), L"SP-4");
  EXPECT_EQ(Shown(dlg, IDC_PART_PRICE), L"12.5") << "the price as stored";
  EXPECT_EQ(Shown(dlg, IDC_PART_COMMENTS), L"铱金");
  Type(dlg, IDC_PART_PRICE, L"13");
  ClickButton(dlg, IDOK);
  // The query has no condition, so a single row with the old ID proves that the part was updated
  // and not added a second time.
  EXPECT_EQ(Rows(L"select ID,CarID,PartDesc,printf('%.2f',Price) from PartsBook;"),
            (std::vector<std::vector<std::wstring>>{
                {std::to_wstring(part), std::to_wstring(m_car), L"火花塞", L"13.00"}}));
}

TEST_F(PartsBookTest, ThePickerShowsTheLastPartAndFollowsTheSelection) {
  AddPart(L"机油", L"5W-30", L"45.00", L"全合成");
  AddPart(L"机油滤清器", L"OF-1", L"25.00", L"原厂");
  AddPart(L"火花塞", L"SP-4", L"12.50", L"铱金");
  auto picker = OpenPicker();
  HWND dlg = picker->Handle();
  EXPECT_EQ(WindowText(dlg), L"Dialog");
  EXPECT_EQ(ComboEntries(GetDlgItem(dlg, IDC_PICK_NAME)),
            (std::vector<std::wstring>{L"机油", L"机油滤清器", L"火花塞"}));
  // Indexes start at 0, so 2 is the last of the three parts. The picker opens on it with a
  // quantity of 1.
  EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_PICK_NAME, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Shown(dlg, IDC_PICK_NUMBER), L"SP-4");
  EXPECT_EQ(Shown(dlg, IDC_PICK_QUANTITY), L"1");
  EXPECT_EQ(Shown(dlg, IDC_PICK_PRICE), L"12.5");
  EXPECT_EQ(Shown(dlg, IDC_PICK_COMMENTS), L"铱金");
  // The quantity is moved away from 1 first; otherwise the check after the next choice could not
  // tell a reset from a value left alone.
  Type(dlg, IDC_PICK_QUANTITY, L"3");
  ChooseEntry(dlg, IDC_PICK_NAME, 0);
  EXPECT_EQ(Shown(dlg, IDC_PICK_NUMBER), L"5W-30");
  EXPECT_EQ(Shown(dlg, IDC_PICK_QUANTITY), L"1") << "another part starts again at one";
  EXPECT_EQ(Shown(dlg, IDC_PICK_PRICE), L"45");
}

TEST_F(PartsBookTest, WhatThePickerReturns) {
  struct Case {
    const char* name;
    const wchar_t* storedPrice;
    const wchar_t* quantity;
    const wchar_t* typedPrice;  // nullptr: the price as shown
    const wchar_t* shownPrice;  // what the picker shows of the stored price
    const wchar_t* cost;
  };
  // The cost follows the price in the box, not the stored one. 123456.78 is shown with six
  // significant digits as 123457, and one piece then costs 123457.00. A typed 12.5 for two pieces
  // gives 25.00 although 12.00 is stored.
  const Case cases[] = {
      {"quantity times the unit price", L"19.90", L"3", nullptr, L"19.9", L"59.70"},
      {"a price for this use only", L"12.00", L"2", L"12.5", L"12.5", L"25.00"},
      {"six significant digits", L"123456.78", L"1", nullptr, L"123457", L"123457.00"},
  };
  for (const Case& c : cases) {
    Database().Execute(L"delete from PartsBook;");
    int part = AddPart(L"轮胎", L"T-1", c.storedPrice);
    auto picker = OpenPicker();
    HWND dlg = picker->Handle();
    if (!c.typedPrice) {
      EXPECT_EQ(Shown(dlg, IDC_PICK_PRICE), c.shownPrice) << c.name;
    }
    // The quantity is typed even where the price is left as shown, because the picker opens with 1
    // and the first case needs 3 * 19.9 = 59.70.
    Type(dlg, IDC_PICK_QUANTITY, c.quantity);
    if (c.typedPrice) Type(dlg, IDC_PICK_PRICE, c.typedPrice);
    ClickButton(dlg, IDC_PICK_SAVE);
    EXPECT_TRUE(picker->IsEnded()) << c.name;
    EXPECT_EQ(picker->GetPartID(), part) << c.name;
    EXPECT_EQ(picker->GetQuantity(), c.quantity) << c.name;
    EXPECT_EQ(picker->GetCost(), c.cost) << c.name;
    // Finding the part by its original price shows that a price typed in the picker did not reach
    // the parts book.
    EXPECT_EQ(Count(L"select count(*) from PartsBook where Price=" + std::wstring(c.storedPrice) + L";"), 1)
        << c.name << ": the picker stores nothing";
  }
}

TEST_F(PartsBookTest, ThePickerReturnsNoPart) {
  AddPart(L"轮胎", L"T-1", L"300.00");
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
  };
  const Case cases[] = {
      {"退 出", [](HWND dlg) { ClickButton(dlg, IDCANCEL); }},
      {"Esc", [](HWND dlg) {
         SetFocus(GetDlgItem(dlg, IDC_PICK_QUANTITY));
         // Esc is posted because the dialog manager turns it into a cancel command only when it
         // comes through the message queue; the pump after it lets that happen before the checks.
         PostMessageW(GetDlgItem(dlg, IDC_PICK_QUANTITY), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         PumpFor(dlg, 100);
       }},
      {"the window closed", [](HWND dlg) {
         SendMessageW(dlg, WM_CLOSE, 0, 0);
         PumpFor(dlg, 50);
       }},
  };
  for (const Case& c : cases) {
    auto picker = OpenPicker();
    c.close(picker->Handle());
    EXPECT_TRUE(picker->IsEnded()) << c.name;
    EXPECT_EQ(picker->GetPartID(), -1) << c.name;
  }
  // With no part left to select, even the save button yields -1, the same answer as leaving the
  // picker.
  Database().Execute(L"delete from PartsBook;");
  auto empty = OpenPicker();
  ClickButton(empty->Handle(), IDC_PICK_SAVE);
  EXPECT_EQ(empty->GetPartID(), -1) << "an empty parts book";
}

TEST_F(PartsBookTest, ABadUnitPriceKeepsThePickerOpen) {
  AddPart(L"轮胎", L"T-1", L"300.00");
  struct Case {
    const wchar_t* typed;
    const wchar_t* prompt;
  };
  // The two prompts belong to different failures: "abc" is no number at all, while 2000000000 is a
  // number above the upper limit of 1e+09.
  const Case cases[] = {{L"abc", L"请键入一个数。"},
                        {L"2000000000", L"“请填入一个在0和1e+09之间的数字。”"}};
  for (const Case& c : cases) {
    // A new recorder for each case starts empty, so the list can be compared with exactly one
    // prompt. The picker is declared after it and is therefore destroyed first.
    MessageRecorder messages;
    auto picker = OpenPicker();
    Type(picker->Handle(), IDC_PICK_PRICE, c.typed);
    ClickButton(picker->Handle(), IDC_PICK_SAVE);
    EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{c.prompt}) << ToUtf8(c.typed);
    EXPECT_FALSE(picker->IsEnded()) << ToUtf8(c.typed);
  }
}

TEST_F(PartsBookTest, NewInThePickerAddsAPartAndSelectsIt) {
  AddPart(L"轮胎", L"T-1", L"300.00");
  auto picker = OpenPicker();
  HWND dlg = picker->Handle();
  ModalDriver driver;
  // The callback is matched by the form's title and must be in place before the click, because the
  // test cannot act on the form itself while the click is being handled.
  driver.Expect(L"配件信息", [](HWND entry) {
    Type(entry, IDC_PART_NAME, L"雨刮片");
    Type(entry, IDC_PART_NUMBER, L"W-2");
    Type(entry, IDC_PART_PRICE, L"35");
    PressButton(entry, IDOK);
  });
  ClickButton(dlg, IDC_PICK_NEW);
  EXPECT_FALSE(driver.Pending());
  EXPECT_EQ(ComboEntries(GetDlgItem(dlg, IDC_PICK_NAME)), (std::vector<std::wstring>{L"轮胎", L"雨刮片"}));
  // The new part is second in the list, at index 1, and its number in the box below shows that the
  // fields followed the selection.
  EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_PICK_NAME, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Shown(dlg, IDC_PICK_NUMBER), L"W-2");
  // The entry form was never given a car by this test, so the stored CarID shows that the picker
  // passed on its own.
  EXPECT_EQ(Column(L"select CarID from PartsBook where PartDesc='雨刮片';"),
            std::vector<std::wstring>{std::to_wstring(m_car)});
}

TEST_F(PartsBookTest, AFailedNewPartKeepsTheEntryOpenAndThePickersChoice) {
  int tyre = AddPart(L"轮胎", L"T-1", L"300.00");
  AddPart(L"火花塞", L"SP-4", L"12.50");
  // The trigger makes the next insert fail with a known text. It has to come after the AddPart
  // calls, which it would refuse as well.
  Database().Execute(L"create trigger refuse before insert on PartsBook "
                     L"begin select raise(abort, 'disk full'); end;");
  auto picker = OpenPicker();
  HWND dlg = picker->Handle();
  // The picker opens on the last part, so choosing the first one and a quantity of 4 makes any
  // reset after the failed entry visible.
  ChooseEntry(dlg, IDC_PICK_NAME, 0);
  Type(dlg, IDC_PICK_QUANTITY, L"4");
  // Starts as false so that the test also fails if the callback is never run. The state is read
  // inside the callback, after the refused save and before the form is cancelled.
  bool keptOpen = false;
  ModalDriver driver;
  driver.Expect(L"配件信息", [&keptOpen](HWND entry) {
    Type(entry, IDC_PART_NAME, L"雨刮片");
    ClickButton(entry, IDOK);
    keptOpen = IsWindowVisible(entry) && Shown(entry, IDC_PART_NAME) == L"雨刮片";
    PressButton(entry, IDCANCEL);
  });
  ClickButton(dlg, IDC_PICK_NEW);
  EXPECT_FALSE(driver.Pending());
  EXPECT_TRUE(keptOpen) << "the entry form stays open with what was typed";
  // The message is the text raised by the trigger, so the database's own reason reaches the user
  // unchanged.
  EXPECT_EQ(m_messages.Texts(), std::vector<std::wstring>{L"disk full"});
  // Nothing was added: the part the user chose stays chosen, with its quantity.
  EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_PICK_NAME, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Shown(dlg, IDC_PICK_QUANTITY), L"4");
  // Saving afterwards confirms that the choice is kept in the picker's results too, not just on
  // the screen.
  ClickButton(dlg, IDC_PICK_SAVE);
  EXPECT_EQ(picker->GetPartID(), tyre);
  EXPECT_EQ(picker->GetQuantity(), L"4");
}

TEST_F(PartsBookTest, ThePartsTabOpensTheEntryForm) {
  int part = AddPart(L"轮胎", L"T-1", L"300.00");
  ModalDriver driver;
  // The name is checked before anything is typed, which proves that the form was opened on the
  // requested record.
  driver.Expect(L"配件信息", [](HWND entry) {
    EXPECT_EQ(Shown(entry, IDC_PART_NAME), L"轮胎");
    Type(entry, IDC_PART_NUMBER, L"T-2");
    PressButton(entry, IDOK);
  });
  RecordEditRequest request;
  request.editor = RecordEditorKind::Part;
  request.mode = EditMode::Modify;
  request.recordId = part;
  request.carId = m_car;
  // The main window is the owner, as when the tab's "修 改 " opens it.
  HWND owner = CreateWindowW(L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  // The form is worked and closed by the callback during this call, so the owner window can be
  // destroyed right after it.
  RecordEditResult result = OpenRecordEditor(owner, Database(), request);
  DestroyWindow(owner);
  EXPECT_TRUE(result.opened);
  EXPECT_FALSE(driver.Pending());
  // One row holding the new number means that the change went into the existing part.
  EXPECT_EQ(Column(L"select PartNo from PartsBook;"), std::vector<std::wstring>{L"T-2"});
}

}  // namespace
