#pragma once
// What the seven pages of the vehicle profile sheet share: each is a hidden
// child form of the sheet's frame, 450 x 330 pixels, whose fields exchange
// their texts with the sheet's record of the car, one text per column.
#include <string>

#include "ui/editors/VehicleProfile.h"
#include "win/Dialog.h"

class CProfilePage : public CDialog {
 public:
  CProfilePage(UINT templateId, HWND frame, VehicleRecord& record);

  // Creates the page hidden inside the frame at (0, 0).
  bool CreateInFrame();
  // Shows the record in the fields; the page's own reactions to changed
  // texts stay quiet meanwhile.
  void Fill();
  // Reads the fields into the record; false when a field was refused.
  bool Collect() { return UpdateData(true); }

 protected:
  bool Filling() const { return m_filling; }
  std::wstring& Field(const wchar_t* column) { return m_record[column]; }
  // A date picker against a "YYYY-MM-DD" text; a text that is no date (a
  // new car) shows today.
  void Date(CDataExchange& dx, int id, const wchar_t* column);

  // Enter moves on to the next field; Esc closes the sheet.
  void OnOK() override;
  void OnCancel() override;

 private:
  VehicleRecord& m_record;
  bool m_filling = false;
};

constexpr int kProfilePageWidth = 450;
constexpr int kProfilePageHeight = 330;
