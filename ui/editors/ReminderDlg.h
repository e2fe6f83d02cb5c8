#pragma once
// The reminder editor: one reminder of a car, due on a date, at an odometer
// reading, or at whichever comes first. Opened from the reminder tab and, in
// add mode with only the car set, from the other editors' reminder buttons.
#include <string>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"
#include "win/Clock.h"
#include "win/Dialog.h"

class CReminderDlg : public CDialog {
 public:
  explicit CReminderDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetEditMode(EditMode mode) { m_editMode = mode; }
  void SetRecordID(int recordId) { m_recordId = recordId; }
  void SetCarID(int carId) { m_carId = carId; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override { Save(); }
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void FillDescriptions();
  void LoadReminder();
  void ChooseType(int type);
  void ShowType();
  void Save();

  CCarDatabase& m_database;
  EditMode m_editMode = EditMode::Add;
  int m_recordId = 0;
  int m_carId = -1;

  int m_finished = 0;
  std::wstring m_description;
  CalendarDate m_date = Today();
  std::wstring m_details;
  int m_kilometres = 0;
  int m_type = 0;  // 0 date or odometer, 1 date, 2 odometer
  // What the kilometre box returns to when an odometer type is chosen.
  int m_referenceOdometer = 0;
};
