#pragma once
// The part entry form: adds a part to the car's parts book or changes one.
// It always ends with the cancel result.
#include <string>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"
#include "win/Dialog.h"

class CPartInfoDlg : public CDialog {
 public:
  explicit CPartInfoDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetEditMode(EditMode mode) { m_editMode = mode; }
  void SetRecordID(int id) { m_recordId = id; }
  void SetCarID(int id) { m_carId = id; }
  // The PartsBook ID of the part a save added; -1 when none was.
  int GetAddedID() const { return m_addedId; }

 protected:
  bool OnInit() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void LoadPart();
  void FillNames();

  CCarDatabase& m_database;
  std::wstring m_comments;
  std::wstring m_partNo;
  std::wstring m_priceText;
  std::wstring m_name;
  EditMode m_editMode = EditMode::Add;
  int m_recordId = 0;
  int m_carId = -1;
  int m_addedId = -1;
};
