#pragma once
// The fuel editor: one fill-up of a car. Keeps money, litres and price per
// litre consistent while the user types, and hands the odometer reading it
// stored back to the main window.
#include <string>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"
#include "ui/editors/RecordRules.h"
#include "win/Clock.h"
#include "win/Dialog.h"

class CFuelDlg : public CDialog {
 public:
  explicit CFuelDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetEditMode(EditMode mode) { m_editMode = mode; }
  void SetRecordID(int recordId) { m_recordId = recordId; }
  void SetCarID(int carId) { m_carId = carId; }
  // The odometer reading of the last save that was stored; 0 when none was.
  int GetOdometer() const { return m_enteredOdometer; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override { Save(); }
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void LoadFillUp();
  void LoadPresets();
  void Recompute();
  void ShowFigure(int box, std::wstring& text, double value);
  void Save();
  // False, with the range prompt and the box focused, when a figure must not be stored.
  bool RefuseUnfitFigure(const FuelFigures& figures);
  // Puts the members into the controls without taking that for typing.
  void ShowMembers();

  CCarDatabase& m_database;
  EditMode m_editMode = EditMode::Add;
  int m_recordId = 0;
  int m_carId = -1;
  int m_enteredOdometer = 0;
  bool m_showing = false;

  CalendarDate m_date = Today();
  std::wstring m_odometerText;
  std::wstring m_fuelInfo;
  std::wstring m_moneyText;
  std::wstring m_amountText;
  std::wstring m_priceText;
  std::wstring m_comments;
  int m_isFull = 1;  // the tank filled: closes a tank for the consumption
};
