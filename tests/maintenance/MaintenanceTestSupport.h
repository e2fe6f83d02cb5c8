#pragma once
// What the maintenance and parts book tests share: a program folder with a
// user and a car, parts in its parts book, and readers of stored rows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/MainTestSupport.h"

class MaintenanceFixture : public testing::Test {
 protected:
  MaintenanceFixture();
  ~MaintenanceFixture() override;

  // A part of the car's parts book; price is written into the statement.
  int AddPart(const std::wstring& name, const std::wstring& number, const wchar_t* price,
              const std::wstring& comments = L"");
  // Every row of a query, each cell as text ("" for NULL).
  std::vector<std::vector<std::wstring>> Rows(const std::wstring& sql);
  std::vector<std::wstring> Column(const std::wstring& sql);
  int Count(const std::wstring& sql) { return m_program.Count(sql); }
  CCarDatabase& Database() { return m_program.Database(); }

  ProgramFolder m_program;
  MessageRecorder m_messages{IDYES};
  int m_user = -1;
  int m_car = -1;
};

void Type(HWND dialog, int id, const std::wstring& text);
std::wstring Shown(HWND dialog, int id);
// Selects an entry of a drop-down list as the user does: the parent is told.
void ChooseEntry(HWND dialog, int comboId, int index);
std::vector<std::wstring> ComboEntries(HWND combo);
// Presses Enter in a control: the dialog manager turns it into the default
// button's command.
void PressEnterIn(HWND dialog, int id);
