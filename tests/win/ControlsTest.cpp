/*
 * Checks the combo box and list view helpers against real Win32 controls. Each table case or test
 * creates a fresh control inside a popup host that is never shown, changes it through the helpers
 * and reads the outcome back, partly with raw window messages so that the helpers are not checked
 * by themselves alone. The common rule is that a number attached to an entry or row stays with it
 * wherever it stands.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/ComboBox.h"
#include "win/ListView.h"
#include "win/Strings.h"

namespace {
// A hidden top-level window holding one control of a class.
class HostedControl {
 public:
  HostedControl(const wchar_t* className, DWORD style) {
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    m_host = CreateWindowW(L"STATIC", L"host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
    m_control = CreateWindowW(className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 380, 200,
                              m_host, nullptr, nullptr, nullptr);
  }
  // Destroying the host also destroys its child windows, so m_control needs no call of its own.
  ~HostedControl() { DestroyWindow(m_host); }
  HWND Get() const { return m_control; }

 private:
  HWND m_host = nullptr;
  HWND m_control = nullptr;
};

std::wstring ComboText(HWND combo, int index) {
  // CB_GETLBTEXTLEN leaves out the terminating null that CB_GETLBTEXT writes, hence one extra
  // place here, dropped again below: for L"甲" the buffer has 2 places and the result 1 character.
  // The index must name an existing entry.
  std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)) + 1,
                    L'\0');
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(text.size() - 1);
  return text;
}

std::wstring ListCell(HWND list, int row, int column) {
  // Room for 63 characters and the null; a longer cell would come back cut. The zero fill makes a
  // cell without text read as empty.
  wchar_t text[64] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return text;
}
}  // namespace

TEST(ComboBox, EntriesKeepTheirNumbersWhereverTheSortPutsThem) {
  struct Case {
    const char* name;
    DWORD style;
  } cases[] = {
      {"an unsorted list", CBS_DROPDOWNLIST},
      {"a sorted list", CBS_DROPDOWNLIST | CBS_SORT},
  };
  const struct {
    const wchar_t* text;
    // The ids differ from every index used (0 to 2) and are not added in rising order, so an index
    // returned in place of an id is noticed.
    LPARAM id;
  } added[] = {{L"丙", 30}, {L"甲", 10}, {L"乙", 20}};
  for (const Case& c : cases) {
    HostedControl host(L"COMBOBOX", c.style | WS_VSCROLL);
    HWND combo = host.Get();
    EXPECT_EQ(ComboSelection(combo), -1) << c.name << ": nothing selected at first";
    // The fallback is -7 here because -1 is also the "no selection" index; only -7 shows that the
    // caller's own value came back.
    EXPECT_EQ(ComboSelectedData(combo, -7), -7) << c.name;
    for (const auto& entry : added) EXPECT_GE(ComboAdd(combo, entry.text, entry.id), 0) << c.name;
    ASSERT_EQ(ComboCount(combo), 3) << c.name;
    // Positions are known only for the unsorted list. With CBS_SORT they depend on the collation,
    // so that case is checked through the ids below.
    if (!(c.style & CBS_SORT)) {
      for (int at = 0; at < 3; ++at) EXPECT_EQ(ComboText(combo, at), added[at].text) << c.name;
    }
    for (const auto& entry : added) {
      int at = ComboFindData(combo, entry.id);
      ASSERT_GE(at, 0) << c.name;
      EXPECT_EQ(ComboText(combo, at), entry.text) << c.name << ": number kept beside another entry";
      ComboSelect(combo, at);
      EXPECT_EQ(ComboSelection(combo), at) << c.name;
      EXPECT_EQ(ComboSelectedData(combo, -1), entry.id) << c.name;
    }
    EXPECT_EQ(ComboFindData(combo, 99), -1) << c.name;
    // Without an id. In the sorted list the new entry need not be last, so its text is looked up
    // at the returned index.
    int plain = ComboAdd(combo, L"无号");
    ASSERT_GE(plain, 0) << c.name;
    EXPECT_EQ(ComboText(combo, plain), L"无号") << c.name << ": the index is where it landed";
    ComboClear(combo);
    EXPECT_EQ(ComboCount(combo), 0) << c.name;
    EXPECT_EQ(ComboSelection(combo), -1) << c.name;
  }
}

TEST(ListView, RowsShowTheirCellsAndKeepTheirKeys) {
  HostedControl host(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS);
  HWND list = host.Get();
  ListInsertColumn(list, 0, L"ID", 0);
  ListInsertColumn(list, 1, L"数量", 60, LVCFMT_RIGHT);
  ListInsertColumn(list, 2, L"零件名称", 90);
  ListSelectFullRows(list);
  EXPECT_TRUE(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  LVCOLUMNW column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)));
  EXPECT_EQ(column.cx, 60);
  // The format word may carry other flags, so only the alignment bits are compared.
  EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);

  struct Row {
    std::vector<std::wstring> cells;
    LPARAM key;
  } rows[] = {
      {{L"1", L"2", L"机油滤清器"}, 101},
      {{L"2", L"1", L"空气滤清器"}, 202},
      {{L"3"}, 303},  // a row with its first cell only
  };
  for (int at = 0; at < 3; ++at)
    EXPECT_EQ(ListInsertRow(list, at, rows[at].cells, rows[at].key), at);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  for (int at = 0; at < 3; ++at) {
    for (std::size_t cell = 0; cell < 3; ++cell) {
      // The third row supplies one cell, so its columns 1 and 2 must read as empty text.
      std::wstring expected = cell < rows[at].cells.size() ? rows[at].cells[cell] : L"";
      EXPECT_EQ(ListCell(list, at, static_cast<int>(cell)), expected) << "row " << at;
    }
    EXPECT_EQ(ListRowData(list, at, -1), rows[at].key) << "row " << at;
  }
  EXPECT_EQ(ListRowData(list, 7, -1), -1) << "no such row";

  EXPECT_EQ(ListSelection(list), -1);
  EXPECT_EQ(ListSelectedCount(list), 0);
  // LVM_SETITEMSTATE changes only the bits named in stateMask. The list lacks LVS_SINGLESEL, so
  // selecting row 2 leaves row 1 selected and the count becomes 2.
  LVITEMW select = {};
  select.stateMask = LVIS_SELECTED;
  select.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
  SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select));
  EXPECT_EQ(ListSelection(list), 1) << "the first selected row from the top";
  EXPECT_EQ(ListSelectedCount(list), 2);

  ListClear(list);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(ListSelection(list), -1);
}
