// What the four editors share: the reminder buttons, a save whose statement
// fails, and the byte limits of their texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EditorTestSupport.h"
#include "res/resource.h"
#include "ui/editors/FuelDlg.h"
#include "ui/editors/ServiceCenterDlg.h"
#include "ui/editors/PaymentDlg.h"
#include "ui/editors/ReminderDlg.h"
#include "win/Text.h"

namespace {
// The cases in the tables below name their editor by a short word, and this fixture turns that
// word into an opened form. What comes back is a plain CDialog, so the tests reach boxes and
// buttons by control ID.
class EditorsTest : public EditorTest {
 protected:
  // Each editor in add mode for the car, opened.
  std::unique_ptr<CDialog> OpenEditor(const wchar_t* kind) {
    std::unique_ptr<CDialog> editor;
    std::wstring name = kind;
    if (name == L"fuel") {
      auto fuel = std::make_unique<CFuelDlg>(nullptr, m_program.Database());
      fuel->SetCarID(m_car);
      editor = std::move(fuel);
    } else if (name == L"payment") {
      auto payment = std::make_unique<CPaymentDlg>(nullptr, m_program.Database());
      payment->SetFeesType(1);
      payment->SetCarID(m_car);
      editor = std::move(payment);
    } else if (name == L"reminder") {
      auto reminder = std::make_unique<CReminderDlg>(nullptr, m_program.Database());
      reminder->SetCarID(m_car);
      editor = std::move(reminder);
    } else {
      // The word "service" ends here. This form gets no car, unlike the three above.
      editor = std::make_unique<CServiceCenterDlg>(nullptr, m_program.Database());
    }
    // The car and the fee kind are set by now, because the form fills its boxes while it is
    // created.
    Open(*editor);
    return editor;
  }
};
}  // namespace

TEST_F(EditorsTest, ReminderButtonsOpenTheReminderEditorForTheCarInAddMode) {
  struct Case {
    const wchar_t* editor;
    int button;
    const wchar_t* label;
  } cases[] = {
      {L"fuel", IDC_FUEL_REMINDER, L"设定提醒"},
      {L"payment", IDC_PAYMENT_REMINDER, L"订制提醒"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.editor));
    auto editor = OpenEditor(c.editor);
    EXPECT_EQ(editor->ItemText(c.button), c.label);
    ModalDriver driver;
    std::wstring kilometres;
    bool typeZero = false;
    // The reaction is queued before the click, since the click returns once the modal reminder
    // editor has closed. The boxes are read inside it, while that window still exists.
    driver.Expect(L"定制提醒", [&](HWND reminder) {
      kilometres = WindowText(GetDlgItem(reminder, IDC_REMINDER_KILOMETRES));
      typeZero = IsDlgButtonChecked(reminder, IDC_REMINDER_DATE_OR_KM) == BST_CHECKED;
      PressButton(reminder, IDCANCEL);
    });
    ClickButton(editor->Handle(), c.button);
    EXPECT_FALSE(driver.Pending()) << "the reminder editor opened";
    // 45210 is the odometer of the fixture's car, so the reminder form was given the right car.
    EXPECT_EQ(kilometres, L"45210") << "a new reminder of this form's car";
    EXPECT_TRUE(typeZero);
    EXPECT_FALSE(editor->IsEnded()) << "the form stays open";
    // The reminder form was left by IDCANCEL, so the table is still empty when the second case
    // starts.
    EXPECT_EQ(Count(L"select count(*) from ReminderList;"), 0);
  }
}

TEST_F(EditorsTest, AFailedSaveKeepsTheFormOpenWithWhatWasTyped) {
  struct Case {
    const wchar_t* editor;
    const wchar_t* table;
    std::vector<std::pair<int, const wchar_t*>> typed;
    int save;
  } cases[] = {
      {L"fuel", L"FuelLog", {{IDC_FUEL_ODOMETER, L"46000"}, {IDC_FUEL_MONEY, L"100"}},
       IDC_FUEL_SAVE},
      {L"payment", L"PaymentsLog", {{IDC_PAYMENT_DESCRIPTION, L"养路费"}, {IDC_PAYMENT_MONEY, L"10"}},
       IDC_PAYMENT_SAVE},
      {L"reminder", L"ReminderList", {{IDC_REMINDER_DESCRIPTION, L"换机油"}}, IDC_REMINDER_SAVE},
      {L"service", L"ServiceList", {{IDC_SERVICE_COMPANY, L"城东修理厂"}}, IDC_SERVICE_SAVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.editor));
    // Earlier tables stay read-only too, which does no harm because each case writes to a table of
    // its own.
    MakeReadOnly(c.table);
    auto editor = OpenEditor(c.editor);
    for (auto [box, text] : c.typed) TypeInto(editor->Handle(), box, text);
    // Recording starts after the typing, so the count below covers the messages of the save alone.
    MessageRecorder messages;
    ClickButton(editor->Handle(), c.save);
    // An assertion that ends the test here, because the next lines index the first message.
    ASSERT_EQ(messages.Messages().size(), 1u) << "SQLite's message, once";
    EXPECT_NE(messages.Texts()[0].find(L"read-only"), std::wstring::npos);
    EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_FALSE(editor->IsEnded());
    for (auto [box, text] : c.typed) EXPECT_EQ(editor->ItemText(box), text);
    EXPECT_EQ(Count(std::wstring(L"select count(*) from ") + c.table + L";"), 0);
    // The cast gives null for the other three editors, which skips the check. For the fuel form
    // 46000 was typed, yet the reading has to stay 0 because the insert failed.
    if (auto* fuel = dynamic_cast<CFuelDlg*>(editor.get())) {
      EXPECT_EQ(fuel->GetOdometer(), 0) << "no reading for a fill-up never stored";
    }
  }
}

TEST_F(EditorsTest, TextsStopAtTheirByteLimitWhileTyping) {
  struct Case {
    const wchar_t* editor;
    int box;
    std::size_t limit;
  } cases[] = {
      {L"fuel", IDC_FUEL_INFO, 50},
      {L"payment", IDC_PAYMENT_COMMENTS, 128},
      {L"reminder", IDC_REMINDER_DESCRIPTION, 128},
      {L"reminder", IDC_REMINDER_DETAILS, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.editor) + " " + std::to_string(c.box));
    auto editor = OpenEditor(c.editor);
    // One such character takes two bytes in GBK, so 100 of them are 200 bytes and overrun both
    // limits. A limit of 50 bytes holds 25 characters and one of 128 holds 64; as both limits are
    // even, the text ends exactly on them.
    TypeInto(editor->Handle(), c.box, std::wstring(100, L'油'));
    EXPECT_EQ(GbkByteLength(editor->ItemText(c.box)), c.limit);
  }
}
