#pragma once
// What the editor tests share: a program folder with one car, and a user's
// hands on a modeless editor (typing, choosing, clicking).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/MainTestSupport.h"
#include "win/Clock.h"

class EditorTest : public testing::Test {
 protected:
  EditorTest();
  ~EditorTest() override;

  // The editor's window opened modeless, as the modal run would show it.
  template <typename Editor>
  void Open(Editor& editor) {
    ASSERT_TRUE(editor.Create());
    ShowWindow(editor.Handle(), SW_SHOW);
  }
  // A statement the editor sends to this table fails from now on, as on a
  // read-only table; SQLite's message names the table.
  void MakeReadOnly(const std::wstring& table);
  // One row of a query, each cell as text ("" for NULL).
  std::vector<std::wstring> Row(const std::wstring& sql);
  int Count(const std::wstring& sql) { return m_program.Count(sql); }

  ProgramFolder m_program;
  int m_car = -1;
};

// Replaces the box's text as a user who selects all and types would; each
// character raises the box's change notification.
void TypeInto(HWND dialog, int id, const std::wstring& text);
// Types at the end of what the box holds.
void TypeMore(HWND dialog, int id, const std::wstring& text);
// The entries of a combo box's list, in their order.
std::vector<std::wstring> ListEntries(HWND dialog, int id);
// Picks the list entry with this text, as a click in the drop-down does.
void Choose(HWND dialog, int id, const std::wstring& entry);
void SetDate(HWND dialog, int id, const CalendarDate& date);
