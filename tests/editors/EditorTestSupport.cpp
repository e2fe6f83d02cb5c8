/*
 * Sets up the data and simulates the input that editor tests share. The fixture fixes today's date
 * and creates one user with one car, and its destructor lifts the fixed date again. The free
 * functions send messages carrying local pointers, so the dialog must belong to the test's own
 * process.
 */
#include "EditorTestSupport.h"

#include <commctrl.h>

#include "win/Strings.h"

EditorTest::EditorTest() {
  SetFixedToday(CalendarDate{2006, 5, 2});
  int user = m_program.AddUser(L"demo");
  m_car = m_program.AddCar(user, L"大众", L"捷达", 45210);
}

EditorTest::~EditorTest() { SetFixedToday(std::nullopt); }

void EditorTest::MakeReadOnly(const std::wstring& table) {
  // One trigger per operation, such as readonly_insert_t for table t, aborts the write with a
  // message. Deletes are not blocked.
  for (const wchar_t* change : {L"insert", L"update"}) {
    m_program.Database().Execute(std::wstring(L"create trigger readonly_") + change + L"_" + table +
                                 L" before " + change + L" on " + table +
                                 L" begin select raise(abort, 'table " + table +
                                 L" is read-only'); end;");
  }
}

std::vector<std::wstring> EditorTest::Row(const std::wstring& sql) {
  ResultTable table = m_program.Database().Query(sql);
  std::vector<std::wstring> row;
  // Reads row 0 only, so the query should put the wanted record first.
  for (int column = 0; column < table.Columns(); ++column) row.push_back(table.Text(0, column));
  return row;
}

void TypeMore(HWND dialog, int id, const std::wstring& text) {
  HWND box = GetDlgItem(dialog, id);
  COMBOBOXINFO combo = {sizeof(combo)};
  // Succeeds only for a combo box, whose inner edit field then takes the input; a plain edit is
  // used directly.
  if (GetComboBoxInfo(box, &combo)) box = combo.hwndItem;
  // A position past the end is clamped to it, so the typing appends.
  SendMessageW(box, EM_SETSEL, 0x7fffffff, 0x7fffffff);
  for (wchar_t c : text) SendMessageW(box, WM_CHAR, c, 0);
}

void TypeInto(HWND dialog, int id, const std::wstring& text) {
  HWND box = GetDlgItem(dialog, id);
  COMBOBOXINFO combo = {sizeof(combo)};
  if (GetComboBoxInfo(box, &combo)) box = combo.hwndItem;
  SendMessageW(box, EM_SETSEL, 0, -1);
  // The first typed character replaces the selection; empty text has none, so a backspace deletes
  // it.
  if (text.empty()) SendMessageW(box, WM_CHAR, VK_BACK, 0);
  for (wchar_t c : text) SendMessageW(box, WM_CHAR, c, 0);
}

std::vector<std::wstring> ListEntries(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::wstring> entries;
  int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)), L'\0');
    SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    entries.push_back(text);
  }
  return entries;
}

void Choose(HWND dialog, int id, const std::wstring& entry) {
  HWND list = GetDlgItem(dialog, id);
  LRESULT index =
      SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(entry.c_str()));
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL does not notify the dialog, so the change message is sent by hand.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void SetDate(HWND dialog, int id, const CalendarDate& date) {
  SYSTEMTIME time = {};
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  SendDlgItemMessageW(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}
