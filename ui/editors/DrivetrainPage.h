#pragma once
// Gearbox, wheels and tyres. A page of the vehicle profile sheet.
#include "ui/editors/ProfilePage.h"

class CDrivetrainPage : public CProfilePage {
 public:
  CDrivetrainPage(HWND frame, VehicleRecord& record);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};
