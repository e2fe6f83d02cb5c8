/*
 * Runs a form's data exchange in both directions. UpdateData(false) puts the members into the
 * controls; UpdateData(true) reads them back in the order DoDataExchange names them and stops at
 * the first field it refuses, with one message. The fixture creates a new form for each of its
 * tests, and a MessageRecorder has to exist before the read whose messages are to be checked. The
 * name field's byte limit is also tried by typing and pasting, and the number parser and formatter
 * are tested without a form.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win/DataExchange.h"
#include "win/Dialog.h"
#include "win/Text.h"
#include "win/TestForms.h"

namespace {

class CTestForm : public CDialog {
 public:
  CTestForm() : CDialog(IDD_TEST_FORM) {}
  // The tests compare against these starting values to show that a field was not read, so changing
  // one means changing the expectations too.
  std::wstring m_name = L"before";
  int m_count = 7;
  double m_money = 1.5;
  float m_ratio = 0.25f;
  int m_flag = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override {
    // The limit counts bytes, not characters: a Chinese character takes two, so L"中文字" fills all
    // 6. The order of these calls is the order of reading, which decides which field is refused
    // first.
    dx.Text(IDC_TEST_NAME, m_name, 6);
    // The range binds reading only; loading shows a count of -12 as it is.
    dx.Int(IDC_TEST_COUNT, m_count, 1, 100);
    dx.Double(IDC_TEST_MONEY, m_money, 0, 10.5);
    dx.Float(IDC_TEST_RATIO, m_ratio);
    dx.Check(IDC_TEST_FLAG, m_flag);
  }
};

class DataExchangeTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
  // form.
  void SetUp() override { ASSERT_TRUE(m_form.Create()); }
  void Type(int id, const wchar_t* text) { m_form.SetItemText(id, text); }
  CTestForm m_form;
};

}  // namespace

TEST_F(DataExchangeTest, LoadShowsNumbersWithTheirSignificantDigits) {
  // One third has no exact decimal form, so it shows where the digits end: 15 significant ones for
  // a double and 6 for a float.
  m_form.m_money = 1.0 / 3.0;
  m_form.m_ratio = 1.0f / 3.0f;
  m_form.m_count = -12;
  m_form.UpdateData(false);
  EXPECT_EQ(m_form.ItemText(IDC_TEST_MONEY), L"0.333333333333333");
  EXPECT_EQ(m_form.ItemText(IDC_TEST_RATIO), L"0.333333");
  EXPECT_EQ(m_form.ItemText(IDC_TEST_COUNT), L"-12");
  EXPECT_EQ(m_form.ItemText(IDC_TEST_NAME), L"before");
}

TEST_F(DataExchangeTest, EachRefusedInputGetsItsPrompt) {
  struct Case {
    const char* name;
    const wchar_t* text;
    const wchar_t* count;
    const wchar_t* money;
    const wchar_t* ratio;
    const wchar_t* prompt;  // nullptr: accepted
  } cases[] = {
      {"all good", L"ab中", L"5", L" 2.25 ", L"0.5", nullptr},
      {"text of exactly 6 bytes", L"中文字", L"5", L"2", L"0.5", nullptr},
      {"text over 6 bytes", L"中文字a", L"5", L"2", L"0.5", L"“请填入不多于6个的字符。”"},
      {"empty integer", L"a", L"", L"2", L"0.5", L"请键入一个整数。"},
      {"integer with letters", L"a", L"5x", L"2", L"0.5", L"请键入一个整数。"},
      {"decimal for integer", L"a", L"2.5", L"2", L"0.5", L"请键入一个整数。"},
      {"integer too large for int", L"a", L"99999999999", L"2", L"0.5", L"请键入一个整数。"},
      {"integer below range", L"a", L"0", L"2", L"0.5", L"“请填入一个在1和100之间的整数。”"},
      {"integer above range", L"a", L"101", L"2", L"0.5", L"“请填入一个在1和100之间的整数。”"},
      {"empty number", L"a", L"5", L"", L"0.5", L"请键入一个数。"},
      {"number with text", L"a", L"5", L"3元", L"0.5", L"请键入一个数。"},
      {"number out of range", L"a", L"5", L"11", L"0.5", L"“请填入一个在0和10.5之间的数字。”"},
      {"single precision garbage", L"a", L"5", L"2", L"x", L"请键入一个数。"},
  };
  // All cases share one form, so each types all four text fields; otherwise a bad text from the
  // case before could cause the refusal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, so the count below starts from nothing.
    MessageRecorder messages;
    Type(IDC_TEST_NAME, c.text);
    Type(IDC_TEST_COUNT, c.count);
    Type(IDC_TEST_MONEY, c.money);
    Type(IDC_TEST_RATIO, c.ratio);
    bool accepted = m_form.UpdateData(true);
    EXPECT_EQ(accepted, c.prompt == nullptr);
    if (c.prompt) {
      // Fatal, because the lines below index the first message.
      ASSERT_EQ(messages.Texts().size(), 1u);
      EXPECT_EQ(ToUtf8(messages.Texts()[0]), ToUtf8(c.prompt));
      EXPECT_EQ(messages.Messages()[0].caption, L"Motavo");
      EXPECT_EQ(messages.Messages()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    } else {
      EXPECT_TRUE(messages.Texts().empty());
    }
  }
}

TEST_F(DataExchangeTest, ReadingStopsAtTheFirstRefusedField) {
  MessageRecorder messages;
  Type(IDC_TEST_NAME, L"new");
  Type(IDC_TEST_COUNT, L"500");
  Type(IDC_TEST_MONEY, L"9");
  Type(IDC_TEST_RATIO, L"0.75");
  // The box is ticked so that m_flag staying 0 proves the last field was not reached.
  SendMessageW(m_form.Item(IDC_TEST_FLAG), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_FALSE(m_form.UpdateData(true));
  EXPECT_EQ(m_form.m_name, L"new") << "fields before the refused one are read";
  EXPECT_EQ(m_form.m_count, 500) << "an out-of-range number is kept as typed";
  EXPECT_EQ(m_form.m_money, 1.5) << "fields after the refused one keep their value";
  EXPECT_EQ(m_form.m_ratio, 0.25f);
  EXPECT_EQ(m_form.m_flag, 0);
  EXPECT_EQ(GetFocus(), m_form.Item(IDC_TEST_COUNT)) << "the refused field gets the focus";
  DWORD start = 0, end = 0;
  // The selection must run from 0 to 3, the whole of the typed "500".
  SendMessageW(m_form.Item(IDC_TEST_COUNT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u) << "with its text selected";
  EXPECT_EQ(messages.Texts().size(), 1u) << "only the first refusal is shown";
}

TEST_F(DataExchangeTest, TypingStopsAtTheByteLimit) {
  m_form.UpdateData(false);  // installs the limit of 6 bytes on the name field
  HWND edit = m_form.Item(IDC_TEST_NAME);
  // The loaded "before" already takes all 6 bytes, so no character could be typed until the field
  // is emptied.
  SetWindowTextW(edit, L"");
  // Sent one at a time as a keyboard would: three characters make 6 bytes and the fourth is
  // refused.
  for (wchar_t c : std::wstring(L"中文字典")) SendMessageW(edit, WM_CHAR, c, 0);
  EXPECT_EQ(m_form.ItemText(IDC_TEST_NAME), L"中文字");
  SendMessageW(edit, WM_CHAR, L'a', 0);
  EXPECT_EQ(m_form.ItemText(IDC_TEST_NAME), L"中文字") << "one byte free is not room for more";
  // Backspace removes 字 and frees two bytes. Then 'a' and 'b' bring the text from 4 to 6 bytes,
  // and 'c' is refused.
  SendMessageW(edit, WM_CHAR, VK_BACK, 0);
  SendMessageW(edit, WM_CHAR, L'a', 0);
  SendMessageW(edit, WM_CHAR, L'b', 0);
  SendMessageW(edit, WM_CHAR, L'c', 0);
  EXPECT_EQ(m_form.ItemText(IDC_TEST_NAME), L"中文ab");
}

TEST_F(DataExchangeTest, PasteIsCutToTheByteLimit) {
  m_form.UpdateData(false);
  HWND edit = m_form.Item(IDC_TEST_NAME);
  SetWindowTextW(edit, L"x");
  // Puts the caret behind the x with nothing selected, so the paste adds to the text: 1 byte, then
  // 3, then 5, while a third character would make 7.
  SendMessageW(edit, EM_SETSEL, 1, 1);
  std::wstring clip = L"中文字典";
  // The test replaces whatever the system clipboard held.
  ASSERT_TRUE(OpenClipboard(m_form.Handle()));
  EmptyClipboard();
  // SetClipboardData needs movable memory, and CF_UNICODETEXT needs the terminating null, hence
  // one extra character.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(memory), clip.c_str(), (clip.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  // Once this succeeds the system owns the memory, so it must not be freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(m_form.ItemText(IDC_TEST_NAME), L"x中文") << "5 of 6 bytes; the third character would not fit";
}

TEST(FormNumbers, ParseTheWholeText) {
  // Blanks around a number are allowed, but anything else left over refuses the text, as do
  // hexadecimal and "inf". Too large a number (1e999) is refused, while one too small for a double
  // (1e-400) is accepted as 0.
  struct Case {
    const wchar_t* text;
    bool ok;
    double value;
  } cases[] = {{L"1", true, 1},     {L" 2.5\t", true, 2.5}, {L"-3e2", true, -300},
               {L"", false, 0},     {L"  ", false, 0},      {L"1,5", false, 0},
               {L"0x10", false, 0}, {L"inf", false, 0}, {L"abc", false, 0},
               {L"1e999", false, 0}, {L"-1e400", false, 0}, {L"1e-400", true, 0}};
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseFormDouble(c.text, value), c.ok) << ToUtf8(c.text);
    if (c.ok) {
      EXPECT_EQ(value, c.value) << ToUtf8(c.text);
    }
  }
}

TEST(FormNumbers, FixedDecimalsAsStored) {
  struct Case {
    const char* name;
    double value;
    int decimals;
    const wchar_t* text;
  } cases[] = {{"money", 45.678, 2, L"45.68"},
               {"fuel quantity", 40, 3, L"40.000"},
               {"negative", -0.5, 2, L"-0.50"}};
  // The last decimal is rounded, not cut (45.678 gives 45.68), and missing decimals are filled
  // with zeros (40 gives 40.000).
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.name;

  // Money typed as 1e70 has 71 digits before the point: it is stored whole,
  // never cut at some buffer's length.
  std::wstring huge = FormatFixed(1e70, 2);
  ASSERT_EQ(huge.size(), 74u) << "71 digits, the point and two decimals";
  EXPECT_EQ(huge.substr(71), L".00");
  // Reading the text back to the same double shows that the digits before the point are right, not
  // just their number.
  EXPECT_EQ(std::wcstod(huge.c_str(), nullptr), 1e70);
}
