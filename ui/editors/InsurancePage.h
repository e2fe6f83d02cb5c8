#pragma once
// The insurance policy. A page of the vehicle profile sheet.
#include "ui/editors/ProfilePage.h"

class CInsurancePage : public CProfilePage {
 public:
  CInsurancePage(HWND frame, VehicleRecord& record);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};
