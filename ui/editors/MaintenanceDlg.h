#pragma once
// The maintenance and repair editor: one visit of the current car, what was
// done, where, at which reading, what it cost and which parts were changed.
// Saving may add the description to the Category pick list and the service
// centre's name to ServiceList. It always ends with the cancel result.
#include <string>
#include <vector>

#include "data/CarDatabase.h"
#include "ui/editors/EditMode.h"
#include "ui/controls/MyListCtrl.h"
#include "ui/editors/ChangedParts.h"
#include "ui/editors/MaintenanceRules.h"
#include "win/Clock.h"
#include "win/Dialog.h"

class CMaintenanceDlg : public CDialog {
 public:
  explicit CMaintenanceDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetEditMode(EditMode mode) { m_editMode = mode; }
  void SetRecordID(int id) { m_recordId = id; }
  void SetRepairType(int repair) { m_repairType = repair; }
  void SetCarID(int id) { m_carId = id; }
  // The reading the last stored visit holds; 0 when nothing was stored.
  int GetOdometer() const { return m_enteredOdometer; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  LRESULT OnNotify(NMHDR& header) override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  const wchar_t* CategoryCode() const;
  void FillLookup(int comboId, const ResultTable& rows, std::vector<std::wstring>& names);
  void LoadRecord();
  void LoadChangedParts();
  bool ReadForm();
  void ShowTotal();
  void RecomputeTotal();
  void AddChangedPart();
  void RemoveChangedPart();
  void Save();
  // The steps of one save, each in the save's transaction; false when a
  // statement failed. visitId: the visit the parts belong to (a new visit's
  // ID once it is inserted).
  bool StoreVisit(CCarDatabase::Transaction& transaction, const std::wstring& description,
                  const std::wstring& service, int odometer, int& visitId);
  bool StoreNames(CCarDatabase::Transaction& transaction, bool newDescription, bool newService);
  bool StoreChangedParts(CCarDatabase::Transaction& transaction, int visitId);
  void ShowParts();

  static constexpr int kNameBytes = 50;
  static constexpr int kCommentsBytes = 128;
  CCarDatabase& m_database;
  std::wstring m_service;
  std::wstring m_comments;
  std::wstring m_orderNo;
  std::wstring m_odometerText;
  std::wstring m_description;
  CalendarDate m_date;
  VisitCosts m_costs;
  double m_total = 0;
  EditMode m_editMode = EditMode::Add;
  int m_recordId = 0;
  int m_repairType = 0;
  int m_carId = -1;
  int m_enteredOdometer = 0;
  std::vector<std::wstring> m_descriptionNames;
  std::vector<std::wstring> m_serviceNames;
  ChangedParts m_parts;
  CMyListCtrl m_partsList;  // the changed-parts list with its drawn, sortable header
  bool m_reading = false;  // a form read is showing a prompt: focus changes are not edits
};
