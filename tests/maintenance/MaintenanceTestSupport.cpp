/*
 * Prepares stored data for the dialog tests and works their controls from outside. The fixture
 * makes a user and a car for each test, and its query helpers turn stored rows into plain text
 * that can be compared. The free functions fill, select and read controls through the Windows API,
 * so a test can act on a dialog knowing only its handle and control ids.
 */
#include "MaintenanceTestSupport.h"

#include <gtest/gtest.h>

#include "win/Clock.h"
#include "win/Strings.h"

MaintenanceFixture::MaintenanceFixture() {
  SetFixedToday(CalendarDate{2006, 5, 2});
  m_user = m_program.AddUser(L"demo");
  m_car = m_program.AddCar(m_user, L"大众", L"Polo", 45000);
}

// The fixed date is not held by this object, so it is cleared here to keep it from reaching later
// tests.
MaintenanceFixture::~MaintenanceFixture() { SetFixedToday(std::nullopt); }

int MaintenanceFixture::AddPart(const std::wstring& name, const std::wstring& number,
                                const wchar_t* price, const std::wstring& comments) {
  // Only the three texts are bound; the price becomes SQL text, so it must be a valid literal such
  // as 45.00.
  Database().Execute(L"insert into PartsBook (CarID,PartDesc,PartNo,Price,Comments) values (" +
                         std::to_wstring(m_car) + L",?,?," + price + L",?);",
                     {name, number, comments});
  return static_cast<int>(Database().LastInsertID());
}

std::vector<std::vector<std::wstring>> MaintenanceFixture::Rows(const std::wstring& sql) {
  ResultTable table = Database().Query(sql);
  std::vector<std::vector<std::wstring>> rows;
  for (int row = 0; row < table.Rows(); ++row) {
    rows.emplace_back();
    for (int column = 0; column < table.Columns(); ++column)
      rows.back().push_back(table.Text(row, column));
  }
  return rows;
}

std::vector<std::wstring> MaintenanceFixture::Column(const std::wstring& sql) {
  std::vector<std::wstring> cells;
  for (const auto& row : Rows(sql)) cells.push_back(row.at(0));
  return cells;
}

void Type(HWND dialog, int id, const std::wstring& text) {
  SetDlgItemTextW(dialog, id, text.c_str());
}

std::wstring Shown(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

void ChooseEntry(HWND dialog, int comboId, int index) {
  HWND combo = GetDlgItem(dialog, comboId);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL does not notify the parent, so without this message the dialog would not react to
  // the new choice.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

std::vector<std::wstring> ComboEntries(HWND combo) {
  std::vector<std::wstring> entries;
  int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The length leaves out the closing null that CB_GETLBTEXT also writes; that one lands on the
    // string's own terminator.
    std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)), L'\0');
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    entries.push_back(text);
  }
  return entries;
}

void PressEnterIn(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  SetFocus(control);
  // Posted, not sent: the dialog manager sees Enter only in messages taken from the queue, which
  // is pumped below.
  PostMessageW(control, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageW(control, WM_KEYUP, VK_RETURN, 0xC01C0001);
  PumpFor(dialog, 100);
}
