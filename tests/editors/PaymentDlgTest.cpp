/*
 * Checks the form for fees and other expenses: the descriptions it offers, the sums it accepts and
 * the row it writes to PaymentsLog. A test sets the kind, 1 for fees and 0 for other expenses, and
 * the car before the form opens. It then fills the boxes, clicks the save button and reads the
 * table back with SQL. When a record is modified, its own car and kind win over those given to the
 * form.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EditorTestSupport.h"
#include "res/resource.h"
#include "ui/editors/PaymentDlg.h"

namespace {
class PaymentDlgTest : public EditorTest {
 protected:
  // The description is bound to the question mark and not pasted into the statement, so it needs
  // no quoting. Date and sum are fixed.
  void AddPayment(int car, int fees, const std::wstring& description) {
    m_program.Database().Execute(
        L"insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) values (" +
            std::to_wstring(car) + L"," + std::to_wstring(fees) + L",?,'2006-04-01',10,'');",
        {description});
  }
  // Reads the newest row, so rows left by earlier cases do not matter. The cost is formatted to
  // two decimals, and 15 reads as 15.00.
  std::vector<std::wstring> Stored() {
    return Row(L"select CarID,IsFeesType,Description,Date,printf('%.2f',Cost),Comments "
               L"from PaymentsLog order by ID desc limit 1;");
  }
};
}  // namespace

TEST_F(PaymentDlgTest, TheListOffersEveryDescriptionOfTheKindAfterABlank) {
  int otherCar = m_program.AddCar(1, L"丰田", L"卡罗拉", 1000);
  AddPayment(m_car, 1, L"养路费");
  AddPayment(otherCar, 1, L"保险费");
  // The same description a second time: it is listed twice, which makes three entries of this kind
  // and four with the blank.
  AddPayment(m_car, 1, L"养路费");
  AddPayment(m_car, 0, L"洗车");  // another kind
  // Opened after the inserts, because the list is filled when the form is created.
  CPaymentDlg editor(nullptr, m_program.Database());
  editor.SetFeesType(1);
  editor.SetCarID(m_car);
  Open(editor);
  std::vector<std::wstring> entries = ListEntries(editor.Handle(), IDC_PAYMENT_DESCRIPTION);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], L" ") << "the blank entry comes first";
  std::vector<std::wstring> rest(entries.begin() + 1, entries.end());
  // Sorted here so that the test does not depend on the order of the entries behind the blank.
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<std::wstring>{L"保险费", L"养路费", L"养路费"}));
}

TEST_F(PaymentDlgTest, SavingStoresTheKindTheCarAndTwoDecimals) {
  // 45.678 is rounded to 45.68. The blank entry is a single space, which passes as a description,
  // whereas an empty box is refused. A sum of 0 is accepted here. The date is not set, so the
  // stored day is the form's preset.
  struct Case {
    const char* name;
    int fees;
    const wchar_t* chosen;  // nullptr: typed
    const wchar_t* typed;
    const wchar_t* money;
    std::vector<std::wstring> stored;  // after the car's ID
  } cases[] = {
      {"a fee", 1, nullptr, L"年检费", L"45.678", {L"1", L"年检费", L"2006-05-02", L"45.68", L"现金"}},
      {"an expense", 0, nullptr, L"洗车", L"15", {L"0", L"洗车", L"2006-05-02", L"15.00", L"现金"}},
      {"the blank entry counts as given", 1, L" ", nullptr, L"0",
       {L"1", L" ", L"2006-05-02", L"0.00", L"现金"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPaymentDlg editor(nullptr, m_program.Database());
    editor.SetEditMode(EditMode::Add);
    editor.SetRecordID(0);
    editor.SetFeesType(c.fees);
    editor.SetCarID(m_car);
    Open(editor);
    HWND dlg = editor.Handle();
    if (c.chosen)
      Choose(dlg, IDC_PAYMENT_DESCRIPTION, c.chosen);
    else
      TypeInto(dlg, IDC_PAYMENT_DESCRIPTION, c.typed);
    TypeInto(dlg, IDC_PAYMENT_MONEY, c.money);
    TypeInto(dlg, IDC_PAYMENT_COMMENTS, L"现金");
    ClickButton(dlg, IDC_PAYMENT_SAVE);
    EXPECT_TRUE(editor.IsEnded());
    // The car's ID is known only at run time, so it is put in front of the values from the table.
    std::vector<std::wstring> expected = {std::to_wstring(m_car)};
    expected.insert(expected.end(), c.stored.begin(), c.stored.end());
    EXPECT_EQ(Stored(), expected);
  }
}

TEST_F(PaymentDlgTest, RefusedPaymentsStoreNothing) {
  // An empty sum and one that is no number ask for a number, while -1 and 1000000001, one past the
  // upper bound, get the range message. The last case has a valid sum, so its warning can come
  // only from the missing description.
  struct Case {
    const char* name;
    const wchar_t* description;
    const wchar_t* money;
    const wchar_t* message;
    int focus;  // the refused box, 0 for the description warning
  } cases[] = {
      {"money empty", L"洗车", L"", L"请键入一个数。", IDC_PAYMENT_MONEY},
      {"money no number", L"洗车", L"十元", L"请键入一个数。", IDC_PAYMENT_MONEY},
      {"money negative", L"洗车", L"-1", L"“请填入一个在0和1000000000之间的数字。”",
       IDC_PAYMENT_MONEY},
      {"money too large", L"洗车", L"1000000001", L"“请填入一个在0和1000000000之间的数字。”",
       IDC_PAYMENT_MONEY},
      {"no description", L"", L"10", L"请注意，标有\"*\"为必填项。", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPaymentDlg editor(nullptr, m_program.Database());
    editor.SetFeesType(0);
    editor.SetCarID(m_car);
    Open(editor);
    HWND dlg = editor.Handle();
    TypeInto(dlg, IDC_PAYMENT_DESCRIPTION, c.description);
    TypeInto(dlg, IDC_PAYMENT_MONEY, c.money);
    MessageRecorder messages;
    ClickButton(dlg, IDC_PAYMENT_SAVE);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], c.message);
    EXPECT_EQ(messages.Messages()[0].caption, L"Motavo");
    EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // A refused sum takes the focus back to its box. For the description case the focus is left
    // unchecked.
    if (c.focus) {
      EXPECT_EQ(GetFocus(), editor.Item(c.focus));
    }
    EXPECT_FALSE(editor.IsEnded());
    EXPECT_EQ(Count(L"select count(*) from PaymentsLog;"), 0);
  }
}

TEST_F(PaymentDlgTest, ModifyShowsTheRecordAndKeepsItsCarAndKind) {
  int otherCar = m_program.AddCar(1, L"丰田", L"卡罗拉", 1000);
  // The record belongs to the other car and is a fee, while the form below is given m_car and kind
  // 0. A save that took either from the form would change the row.
  m_program.Database().Execute(
      L"insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) values (" +
          std::to_wstring(otherCar) + L",1,?,'2006-03-15',120.5,?);",
      {L"保险费", L"平安"});
  int id = Count(L"select max(ID) from PaymentsLog;");
  CPaymentDlg editor(nullptr, m_program.Database());
  editor.SetEditMode(EditMode::Modify);
  editor.SetRecordID(id);
  editor.SetFeesType(0);  // opened from the other tab: the record keeps its kind
  editor.SetCarID(m_car);
  Open(editor);
  HWND dlg = editor.Handle();
  EXPECT_EQ(editor.ItemText(IDC_PAYMENT_DESCRIPTION), L"保险费");
  // The sum is shown as 120.5, without padding to two decimals.
  EXPECT_EQ(editor.ItemText(IDC_PAYMENT_MONEY), L"120.5");
  EXPECT_EQ(editor.ItemText(IDC_PAYMENT_COMMENTS), L"平安");
  TypeInto(dlg, IDC_PAYMENT_MONEY, L"130");
  ClickButton(dlg, IDC_PAYMENT_SAVE);
  EXPECT_TRUE(editor.IsEnded());
  // Still one row, so the save updated the record and did not add another.
  EXPECT_EQ(Count(L"select count(*) from PaymentsLog;"), 1);
  // The sum alone has changed. The date is still 2006-03-15 and was not replaced by today's.
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{std::to_wstring(otherCar), L"1", L"保险费",
                                                 L"2006-03-15", L"130.00", L"平安"}));
}
