#pragma once
// What the main window's tests share: a program folder with a seeded
// database, a driver for the modal windows the main window opens, and
// readers for what the user sees in the list and the odometer.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/CarDatabase.h"
#include "win/Strings.h"

// A copy of the delivered program folder (database, Img, Source) in a
// temporary folder, which is also the working directory (config.ini).
class ProgramFolder {
 public:
  ProgramFolder();
  const std::wstring& Path() const { return m_folder.Path(); }
  CCarDatabase& Database() { return m_database; }

  int AddUser(const std::wstring& name, const std::wstring& password = L"secret");
  int AddCar(int userId, const std::wstring& maker, const std::wstring& model, int odometer);
  void AddMaintenance(int carId, int repair, const char* date, int odometer, const char* total,
                      const std::wstring& description = L"更换机油");
  void AddFuel(int carId, const char* date, int odometer, const char* cost);
  void AddPayment(int carId, int fees, const char* date, const char* cost);
  void AddReminder(int carId, int type, const char* date, int odometer, int finished,
                   const std::wstring& description);
  void AddServiceCentre(const std::wstring& company);
  int Count(const std::wstring& sql);

 private:
  int LastId(const wchar_t* table);
  TempFolder m_folder{L"motavo-main"};
  ScopedWorkingDirectory m_cwd{m_folder.Path()};
  CCarDatabase m_database;
};

// Answers the modal windows that open while the test waits: the first
// window whose caption is expected gets the expectation's action.
class ModalDriver {
 public:
  ModalDriver();
  ~ModalDriver();
  void Expect(const std::wstring& caption, std::function<void(HWND)> act);
  // Captions of the modal windows met so far, in order.
  const std::vector<std::wstring>& Seen() const { return m_seen; }
  // GetTickCount when each of them was met.
  const std::vector<DWORD>& SeenAt() const { return m_seenAt; }
  bool Pending() const { return !m_expected.empty(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void Poll();
  struct Expectation {
    std::wstring caption;
    std::function<void(HWND)> act;
  };
  std::vector<Expectation> m_expected;
  std::vector<std::wstring> m_seen;
  std::vector<DWORD> m_seenAt;
  std::vector<HWND> m_handled;
  UINT_PTR m_timer = 0;
};

// Delivers messages as the dialog loop does (the Enter key reaches the
// message filter) for the given time.
void PumpFor(HWND dialog, DWORD milliseconds);
// The same until done() holds or the limit has passed; whether it holds.
// Timer tests wait with this and then check the time that passed: a loaded
// machine delays a timer message, it never brings one early.
bool PumpUntil(HWND dialog, const std::function<bool()>& done, DWORD limitMilliseconds);

void ClickButton(HWND dialog, int id);
void PressButton(HWND window, int id);  // a button of a modal window, posted

std::vector<std::wstring> ColumnCaptions(HWND list);
int RowCount(HWND list);
std::wstring CellText(HWND list, int row, int column);
void SelectRow(HWND list, int row);
std::vector<std::wstring> TabCaptions(HWND tabs);
// Selects a tab as a click does: the selection changes, the parent is told.
void ClickTab(HWND dialog, int tabsId, int tab);
void ClickColumn(HWND dialog, int listId, int column);

// The digits the six odometer wheels show, read from their pictures.
std::array<int, 6> ShownDigits(HWND dialog);
