#pragma once
// The service centre editor: one garage, dealer or repair shop, shared by all
// cars and users.
#include <string>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"
#include "win/Dialog.h"

class CServiceCenterDlg : public CDialog {
 public:
  explicit CServiceCenterDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetEditMode(EditMode mode) { m_editMode = mode; }
  void SetRecordID(int recordId) { m_recordId = recordId; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnOK() override { Save(); }
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void Save();

  CCarDatabase& m_database;
  EditMode m_editMode = EditMode::Add;
  int m_recordId = 0;

  std::wstring m_company;
  std::wstring m_contact;
  std::wstring m_phone;
  std::wstring m_address;
  std::wstring m_comments;
};
