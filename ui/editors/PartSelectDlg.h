#pragma once
// The part picker: the maintenance editor picks one part of the car's parts
// book with a quantity and a unit price for this use. It stores nothing and
// always ends with the cancel result; GetPartID is -1 when nothing was picked.
#include <string>

#include "data/CarDatabase.h"
#include "win/Dialog.h"

class CPartSelectDlg : public CDialog {
 public:
  explicit CPartSelectDlg(HWND owner = nullptr, CCarDatabase& database = AppDatabase());

  void SetCarID(int id) { m_carId = id; }
  int GetPartID() const { return m_partId; }
  std::wstring GetQuantity() const { return m_pickedQuantity; }
  std::wstring GetCost() const { return m_pickedCost; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code) override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  // Fills the names; selects the part of selectId, or the last one.
  void LoadParts(int selectId = -1);
  void ShowSelectedPart();
  int SelectedPartID() const;
  void Pick();
  void AddPart();

  static constexpr int kCommentsBytes = 128;
  CCarDatabase& m_database;
  std::wstring m_selectedName;
  std::wstring m_quantity;
  std::wstring m_comments;
  std::wstring m_partNo;
  float m_unitPrice = 0;
  int m_carId = -1;
  int m_partId = -1;
  std::wstring m_pickedQuantity;
  std::wstring m_pickedCost;
};
