#pragma once
// The main facts of the car: maker, model, VIN, odometer. A page of the vehicle profile sheet.
#include "ui/editors/ProfilePage.h"

class CBasicInfoPage : public CProfilePage {
 public:
  CBasicInfoPage(HWND frame, VehicleRecord& record);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};
