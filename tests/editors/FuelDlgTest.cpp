/*
 * Drives the fill-up form through its controls and checks the figures it derives, the row it
 * writes to FuelLog and the odometer reading it reports. Rows the form takes its presets from are
 * inserted before it opens. Text then goes in through the helpers that raise change notifications,
 * which makes the form work out money, litres or price. A click on the save button follows, and
 * SQL queries show what reached the table. Tables of cases build a new editor per case, so nothing
 * typed carries over, while the database is shared by the cases of one test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "EditorTestSupport.h"
#include "res/resource.h"
#include "ui/editors/FuelDlg.h"

namespace {
class FuelDlgTest : public EditorTest {
 protected:
  // A fill-up of a car, with the price the add form presets from the latest.
  void AddFillUp(int car, const char* date, const char* price) {
    // Car, date and price vary; the other values are fixed, so a price need not agree with the
    // 50.00 paid for 10.000 litres. The date must have ten characters, as in 2006-04-01, because
    // exactly ten are copied. IsFull is left out and takes the column's default.
    m_program.Database().Execute(
        L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments) values (" +
        std::to_wstring(car) + L",'" + std::wstring(date, date + 10) + L"',100,'93#'," +
        std::wstring(price, price + strlen(price)) + L",10.000,50.00,'');");
  }
  // Mode, record and car are set before Open, because the form shows its presets as soon as it is
  // created.
  void OpenAdd() {
    m_editor.SetEditMode(EditMode::Add);
    m_editor.SetRecordID(0);
    m_editor.SetCarID(m_car);
    Open(m_editor);
  }
  std::wstring Text(int id) { return m_editor.ItemText(id); }
  std::vector<std::wstring> Figures() {
    return {Text(IDC_FUEL_MONEY), Text(IDC_FUEL_AMOUNT), Text(IDC_FUEL_PRICE)};
  }
  void Save() { ClickButton(m_editor.Handle(), IDC_FUEL_SAVE); }
  // The row with the highest ID is the one inserted last. The printf calls fix the decimals, so a
  // price held as 5.5 compares as 5.50 however SQLite would print the number.
  std::vector<std::wstring> Stored() {
    return Row(L"select CarID,Date,Odometer,FuelInfo,printf('%.2f',Price),printf('%.3f',Amount),"
               L"printf('%.2f',Cost),Comments from FuelLog order by ID desc limit 1;");
  }

  // Every row of a query, each cell as text.
  std::vector<std::vector<std::wstring>> Rows(const std::wstring& sql) {
    // The result is copied into nested vectors, so that two states of a table can be compared with
    // a single ==.
    ResultTable table = m_program.Database().Query(sql);
    std::vector<std::vector<std::wstring>> rows;
    for (int row = 0; row < table.Rows(); ++row) {
      rows.emplace_back();
      for (int column = 0; column < table.Columns(); ++column)
        rows.back().push_back(table.Text(row, column));
    }
    return rows;
  }

  // The base class's members are built before this one and destroyed after it, so the database
  // outlives the editor that uses it.
  CFuelDlg m_editor{nullptr, m_program.Database()};
};

// How a user changes a box: key by key (one change each) or by pasting.
enum class How { Type, TypeMore, Paste };
// One action of the user on one box; a case lists them in order, and the order decides which
// figure is derived.
struct Input {
  int box;
  How how;
  const wchar_t* text;
};
void Enter(HWND dialog, const Input& input) {
  switch (input.how) {
    case How::Type:
      return TypeInto(dialog, input.box, input.text);
    case How::TypeMore:
      return TypeMore(dialog, input.box, input.text);
    case How::Paste:
      // Selecting the whole text and replacing it changes the box once for the complete new text.
      // Typed key by key, 40 litres for 220 without a price would already give 220 / 4 = 55.00 at
      // the first digit, and the 0 would then meet a known price.
      SendDlgItemMessageW(dialog, input.box, EM_SETSEL, 0, -1);
      SendDlgItemMessageW(dialog, input.box, EM_REPLACESEL, TRUE,
                          reinterpret_cast<LPARAM>(input.text));
      return;
  }
}
}  // namespace

// The preset price of 5.00 and 4 litres give 20.00. A further 0 makes the box read 40, but money
// and price are both known by then, so the litres go back to 20.00 / 5.00 = 4.000. Money of 220
// gives 44.000 litres, and 100 at 3.00 gives 33.333. With neither price nor litres there is
// nothing to divide by, and the boxes stay as they are.
TEST_F(FuelDlgTest, TheFiguresFollowWhatTheUserTypes) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    std::vector<std::wstring> figures;  // money, amount, price afterwards
  } cases[] = {
      {"an amount with a price and no money gives the money",
       {{IDC_FUEL_AMOUNT, How::Type, L"4"}},
       {L"20.00", L"4", L"5.00"}},
      {"then money and price rule the amount: a further 0 gives back 4.000",
       {{IDC_FUEL_AMOUNT, How::Type, L"4"}, {IDC_FUEL_AMOUNT, How::TypeMore, L"0"}},
       {L"20.00", L"4.000", L"5.00"}},
      {"money with a price gives the amount",
       {{IDC_FUEL_MONEY, How::Type, L"220"}},
       {L"220", L"44.000", L"5.00"}},
      {"litres in the three decimals they are stored with",
       {{IDC_FUEL_PRICE, How::Type, L"3.00"}, {IDC_FUEL_MONEY, How::Type, L"100"}},
       {L"100", L"33.333", L"3.00"}},
      {"no price: money and amount give it",
       {{IDC_FUEL_PRICE, How::Type, L""},
        {IDC_FUEL_MONEY, How::Type, L"220"},
        {IDC_FUEL_AMOUNT, How::Paste, L"40"}},
       {L"220", L"40", L"5.50"}},
      {"no price and no amount: nothing to derive",
       {{IDC_FUEL_PRICE, How::Type, L""}, {IDC_FUEL_MONEY, How::Type, L"220"}},
       {L"220", L"0", L""}},
  };
  // The source of the preset price. No case saves, so this stays the one row and each new form
  // starts from 5.00.
  AddFillUp(m_car, "2006-04-01", "5.00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFuelDlg editor(nullptr, m_program.Database());
    editor.SetCarID(m_car);
    Open(editor);
    for (const Input& input : c.inputs) Enter(editor.Handle(), input);
    EXPECT_EQ((std::vector<std::wstring>{editor.ItemText(IDC_FUEL_MONEY),
                                         editor.ItemText(IDC_FUEL_AMOUNT),
                                         editor.ItemText(IDC_FUEL_PRICE)}),
              c.figures);
  }
}

TEST_F(FuelDlgTest, ANewFillUpStartsFromTheCarsOdometerAndTheLatestPrice) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> fillUps;  // date, price; the other car's first
    const wchar_t* price;
  } cases[] = {
      {"a new user's first fill-up", {}, L""},
      {"the latest date of any car, whatever was entered last",
       {{"2006-05-01", "5.5"}, {"2006-01-01", "4.1"}, {"2006-03-01", "4.8"}},
       L"5.50"},
  };
  int otherCar = m_program.AddCar(1, L"丰田", L"卡罗拉", 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the rows of the case before, which would otherwise still supply a price.
    m_program.Database().Execute(L"delete from FuelLog;");
    bool first = true;
    for (auto [date, price] : c.fillUps) {
      // The first row goes to the other car. In the second case that is the one with the latest
      // date, at 5.5; a search by this car or by the last insert would find 4.8 instead.
      AddFillUp(first ? otherCar : m_car, date, price);
      first = false;
    }
    CFuelDlg editor(nullptr, m_program.Database());
    editor.SetCarID(m_car);
    Open(editor);
    // The reading comes from the car's own record, not from the fill-ups, which hold 100.
    EXPECT_EQ(editor.ItemText(IDC_FUEL_ODOMETER), L"45210");
    EXPECT_EQ(editor.ItemText(IDC_FUEL_PRICE), c.price);
    EXPECT_EQ(editor.ItemText(IDC_FUEL_AMOUNT), L"0");
    EXPECT_EQ(editor.ItemText(IDC_FUEL_MONEY), L"0.00");
  }
}

TEST_F(FuelDlgTest, SavingStoresTheFillUpWithItsDecimalsAndReportsTheReading) {
  OpenAdd();
  HWND dlg = m_editor.Handle();
  SetDate(dlg, IDC_FUEL_DATE, {2006, 4, 30});
  TypeInto(dlg, IDC_FUEL_ODOMETER, L"46000");
  TypeInto(dlg, IDC_FUEL_INFO, L"中石化 93#");
  TypeInto(dlg, IDC_FUEL_PRICE, L"5.5");
  // Typed after the price, so the form can derive the litres: 220 / 5.5 = 40.000.
  TypeInto(dlg, IDC_FUEL_MONEY, L"220");
  // Set as one text with its CR LF, which the stored row must give back unchanged.
  SetDlgItemTextW(dlg, IDC_FUEL_COMMENTS, L"满箱\r\n高速");
  EXPECT_EQ(Text(IDC_FUEL_AMOUNT), L"40.000");
  Save();
  EXPECT_TRUE(m_editor.IsEnded());
  // A successful save ends the form with IDCANCEL, so the result does not mark a save; the reading
  // is taken from GetOdometer.
  EXPECT_EQ(m_editor.Result(), IDCANCEL);
  EXPECT_EQ(m_editor.GetOdometer(), 46000);
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{std::to_wstring(m_car), L"2006-04-30", L"46000",
                                                 L"中石化 93#", L"5.50", L"40.000", L"220.00",
                                                 L"满箱\r\n高速"}));

  // Modify shows it as stored, amount with three decimals, and keeps the car.
  int id = Count(L"select max(ID) from FuelLog;");
  int otherCar = m_program.AddCar(1, L"丰田", L"卡罗拉", 1000);
  // Moves the record to another car while the form below is told m_car. A save that wrote the
  // form's car over the record's would show up in the last comparison. The table has one row, so
  // no where clause is needed.
  m_program.Database().Execute(L"update FuelLog set CarID=" + std::to_wstring(otherCar) + L";");
  CFuelDlg modify(nullptr, m_program.Database());
  modify.SetEditMode(EditMode::Modify);
  modify.SetRecordID(id);
  modify.SetCarID(m_car);
  Open(modify);
  HWND form = modify.Handle();
  EXPECT_EQ((std::vector<std::wstring>{modify.ItemText(IDC_FUEL_ODOMETER),
                                       modify.ItemText(IDC_FUEL_MONEY),
                                       modify.ItemText(IDC_FUEL_AMOUNT),
                                       modify.ItemText(IDC_FUEL_PRICE)}),
            (std::vector<std::wstring>{L"46000", L"220.00", L"40.000", L"5.50"}))
      << "loading is no typing: nothing is recomputed";
  // The odometer takes no part in the calculation, so the three figures have to come out of this
  // save as they were loaded.
  TypeInto(form, IDC_FUEL_ODOMETER, L"46100");
  ClickButton(form, IDC_FUEL_SAVE);
  EXPECT_EQ(modify.GetOdometer(), 46100);
  EXPECT_EQ(Count(L"select count(*) from FuelLog;"), 1) << "modify adds no record";
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{std::to_wstring(otherCar), L"2006-04-30",
                                                 L"46100", L"中石化 93#", L"5.50", L"40.000",
                                                 L"220.00", L"满箱\r\n高速"}));
}

TEST_F(FuelDlgTest, RefusedFillUpsStoreNothingAndReportNoReading) {
  // Zero, empty and negative money share the warning about required fields, which has no caption.
  // The two odometer cases get the range message, which has one. 1000000 is one past the highest
  // reading, and 99999999999 is more than a 32-bit integer can hold, so it must be refused and not
  // wrapped into some smaller number.
  struct Case {
    const char* name;
    const wchar_t* money;
    const wchar_t* odometer;
    std::wstring message;
    std::wstring caption;
  } cases[] = {
      {"no money", L"0.00", L"46000", L"请注意，标有\"*\"为必填项。", L""},
      {"money empty", L"", L"46000", L"请注意，标有\"*\"为必填项。", L""},
      {"negative money", L"-5", L"46000", L"请注意，标有\"*\"为必填项。", L""},
      {"a reading past the six wheels", L"100", L"1000000",
       L"“请填入一个在0和999999之间的整数。”", L"Motavo"},
      {"a reading too long for an integer", L"100", L"99999999999",
       L"“请填入一个在0和999999之间的整数。”", L"Motavo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFuelDlg editor(nullptr, m_program.Database());
    editor.SetCarID(m_car);
    Open(editor);
    HWND dlg = editor.Handle();
    TypeInto(dlg, IDC_FUEL_ODOMETER, c.odometer);
    TypeInto(dlg, IDC_FUEL_MONEY, c.money);
    // Created after the typing, so exactly one message has to come from the save itself.
    MessageRecorder messages;
    ClickButton(dlg, IDC_FUEL_SAVE);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], c.message);
    EXPECT_EQ(messages.Messages()[0].caption, c.caption);
    EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_FALSE(editor.IsEnded()) << "the form stays open";
    // Still 0 even in the money cases, where the typed reading of 46000 was valid.
    EXPECT_EQ(editor.GetOdometer(), 0);
    EXPECT_EQ(Count(L"select count(*) from FuelLog;"), 0);
  }
}

TEST_F(FuelDlgTest, LitresAreComputedAndStoredToThreeDecimals) {
  // Two decimals stored 33.330 litres: price times litres was 99.99, not 100.
  OpenAdd();
  HWND dlg = m_editor.Handle();
  TypeInto(dlg, IDC_FUEL_PRICE, L"3.00");
  TypeInto(dlg, IDC_FUEL_MONEY, L"100");
  Save();
  ASSERT_TRUE(m_editor.IsEnded());
  // The amount is read unformatted, so further digits behind 33.333 would show. The product is
  // 3.00 * 33.333 = 99.999, which rounds to 100.00.
  EXPECT_EQ(Row(L"select Amount,printf('%.2f',Price*Amount) from FuelLog;"),
            (std::vector<std::wstring>{L"33.333", L"100.00"}));
}

TEST_F(FuelDlgTest, AbsurdFiguresAreRefusedAndAChangeReachesOnlyItsFillUp) {
  int otherCar = m_program.AddCar(1, L"丰田", L"卡罗拉", 1000);
  AddFillUp(m_car, "2006-04-01", "5.00");
  // The fill-up changed was stored with its money only: with no price and no
  // litres the form derives nothing while the three are typed.
  m_program.Database().Execute(
      L"insert into FuelLog (CarID,Date,Odometer,FuelInfo,Price,Amount,Cost,Comments) values (" +
      std::to_wstring(m_car) + L",'2006-04-15',100,'93#',0.00,0.000,50.00,'');");
  AddFillUp(otherCar, "2006-04-20", "5.20");
  // Whole rows in ID order, so a change to any column of any fill-up breaks the comparison with
  // the first snapshot.
  const std::wstring all = L"select * from FuelLog order by ID;";
  auto before = Rows(all);
  // The second row in ID order is the fill-up inserted between the other two; column 0 holds its
  // ID.
  int id = std::stoi(before.at(1).at(0));
  struct Case {
    const char* name;
    const wchar_t* money;
    const wchar_t* amount;
    const wchar_t* price;
    int box;  // focused with the prompt
  } cases[] = {
      {"the figures whose update lost its where clause", L"1e308", L"-1e308", L"-1e302",
       IDC_FUEL_MONEY},
      {"money of 1e39, once shown by the chart as nan", L"1e39", L"-1", L"-1", IDC_FUEL_MONEY},
      {"negative litres", L"100", L"-1e308", L"-5", IDC_FUEL_AMOUNT},
      {"a price past the bound", L"100", L"-1", L"1e302", IDC_FUEL_PRICE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFuelDlg editor(nullptr, m_program.Database());
    editor.SetEditMode(EditMode::Modify);
    editor.SetRecordID(id);
    editor.SetCarID(m_car);
    Open(editor);
    HWND dlg = editor.Handle();
    // An empty odometer counts as 0, so the refusal below can only come from the three figures.
    TypeInto(dlg, IDC_FUEL_ODOMETER, L"");
    TypeInto(dlg, IDC_FUEL_AMOUNT, c.amount);
    TypeInto(dlg, IDC_FUEL_PRICE, c.price);
    TypeInto(dlg, IDC_FUEL_MONEY, c.money);
    MessageRecorder messages;
    ClickButton(dlg, IDC_FUEL_SAVE);
    EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{L"“请填入一个在0和1000000000之间的数字。”"});
    // The focus tells which figure was refused. With all three out of bounds it is the money; with
    // good money and both others negative it is the litres, ahead of the price.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.box));
    EXPECT_FALSE(editor.IsEnded());
    // Checked after each refusal, so the snapshot taken before the loop still holds for the change
    // that follows it.
    EXPECT_EQ(Rows(all), before);
  }
  // A change within the bounds reaches its own fill-up and no other.
  CFuelDlg editor(nullptr, m_program.Database());
  editor.SetEditMode(EditMode::Modify);
  editor.SetRecordID(id);
  editor.SetCarID(m_car);
  Open(editor);
  // This record has neither price nor litres, so 60 changes the cost and derives nothing else.
  TypeInto(editor.Handle(), IDC_FUEL_MONEY, L"60");
  ClickButton(editor.Handle(), IDC_FUEL_SAVE);
  ASSERT_TRUE(editor.IsEnded());
  auto after = Rows(all);
  // Column 7 is the cost, counted from the ID at 0. It is read without printf, so SQLite writes
  // the real number as 60.0.
  EXPECT_EQ(after.at(1).at(7), L"60.0");
  // Puts the old row back into the copy, so that the comparison below speaks for the other two
  // fill-ups.
  after.at(1) = before.at(1);
  EXPECT_EQ(after, before) << "the other fill-ups are as they were";
}

TEST_F(FuelDlgTest, AnEmptyOdometerIsStoredAsZero) {
  OpenAdd();
  TypeInto(m_editor.Handle(), IDC_FUEL_ODOMETER, L"");
  TypeInto(m_editor.Handle(), IDC_FUEL_MONEY, L"100");
  Save();
  EXPECT_TRUE(m_editor.IsEnded());
  // A refused save reports 0 as well, so the closed form and the row count are what show that this
  // fill-up was stored.
  EXPECT_EQ(m_editor.GetOdometer(), 0);
  // The query selects the column itself, so Count hands back the stored reading here and not a
  // number of rows.
  EXPECT_EQ(Count(L"select Odometer from FuelLog;"), 0);
  EXPECT_EQ(Count(L"select count(*) from FuelLog;"), 1);
}

TEST_F(FuelDlgTest, TheFullTankBoxIsCheckedAtFirstStoredAndReadBack) {
  OpenAdd();
  HWND dlg = m_editor.Handle();
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FUEL_FULL), static_cast<UINT>(BST_CHECKED))
      << "most fill-ups fill the tank";
  // A save without money is refused, so a sum has to be typed before the box can be tested.
  TypeInto(dlg, IDC_FUEL_MONEY, L"100");
  CheckDlgButton(dlg, IDC_FUEL_FULL, BST_UNCHECKED);
  Save();
  ASSERT_TRUE(m_editor.IsEnded());
  int id = Count(L"select max(ID) from FuelLog;");
  EXPECT_EQ(Count(L"select IsFull from FuelLog where ID=" + std::to_wstring(id) + L";"), 0);

  struct Case {
    const char* name;
    // Pasted into the update statement as it stands, so NULL arrives as the SQL keyword and not as
    // a text.
    const wchar_t* stored;  // IsFull as the row holds it
    UINT shown;
    int savedAgain;
  } const cases[] = {
      {"a partial fill stays partial", L"0", BST_UNCHECKED, 0},
      {"a full tank stays full", L"1", BST_CHECKED, 1},
      {"a row stored before the column had a value counts full", L"NULL", BST_CHECKED, 1},
  };
  for (const Case& c : cases) {
    // The value is written by SQL and not through a form, which tests reading it apart from saving
    // it.
    m_program.Database().Execute(L"update FuelLog set IsFull=" + std::wstring(c.stored) +
                                 L" where ID=" + std::to_wstring(id) + L";");
    CFuelDlg modify(nullptr, m_program.Database());
    modify.SetEditMode(EditMode::Modify);
    modify.SetRecordID(id);
    modify.SetCarID(m_car);
    Open(modify);
    EXPECT_EQ(IsDlgButtonChecked(modify.Handle(), IDC_FUEL_FULL), c.shown) << c.name;
    // Nothing was touched between loading and saving, so the box alone decides what is written.
    // For the NULL row the checked box is saved as 1, and the row has a value from then on.
    ClickButton(modify.Handle(), IDC_FUEL_SAVE);
    EXPECT_EQ(Count(L"select IsFull from FuelLog where ID=" + std::to_wstring(id) + L";"),
              c.savedAgain)
        << c.name;
  }
}
