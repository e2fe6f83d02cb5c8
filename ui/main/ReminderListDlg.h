#pragma once
// The pending-reminders window: finds the unfinished reminders of one car
// that are due today or at its current odometer reading and shows them as
// one block of text.
#include <string>

#include "data/CarDatabase.h"
#include "win/Dialog.h"

class CReminderListDlg : public CDialog {
 public:
  explicit CReminderListDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetCarID(int carId) { m_carId = carId; }
  // 1 when at least one reminder is due and the text was built, else 0.
  int CheckDue();
  const std::wstring& PendingText() const { return m_pending; }

 protected:
  bool OnInit() override;

 private:
  CCarDatabase& m_database;
  int m_carId = -1;
  int m_odometer = 0;
  std::wstring m_pending;
};
