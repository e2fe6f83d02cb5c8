#pragma once
// The payment editor: one fee (tab "缴费记录") or other expense (tab "其它开支")
// of a car; both live in PaymentsLog and differ by IsFeesType.
#include <string>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"
#include "win/Clock.h"
#include "win/Dialog.h"

class CPaymentDlg : public CDialog {
 public:
  explicit CPaymentDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetEditMode(EditMode mode) { m_editMode = mode; }
  void SetRecordID(int recordId) { m_recordId = recordId; }
  void SetFeesType(int feesType) { m_feesType = feesType; }  // 1 fees, 0 other expenses
  void SetCarID(int carId) { m_carId = carId; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override { Save(); }
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void LoadPayment();
  void FillDescriptions();
  void Save();

  CCarDatabase& m_database;
  EditMode m_editMode = EditMode::Add;
  int m_recordId = 0;
  int m_feesType = 0;
  int m_carId = -1;

  std::wstring m_description;
  std::wstring m_comments;
  CalendarDate m_date = Today();
  double m_money = 0;
};
