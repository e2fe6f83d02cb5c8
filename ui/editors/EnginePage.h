#pragma once
// The engine. A page of the vehicle profile sheet.
#include "ui/editors/ProfilePage.h"

class CEnginePage : public CProfilePage {
 public:
  CEnginePage(HWND frame, VehicleRecord& record);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};
