#pragma once
// The purchase: date, odometer, price, fees and the dealer. A page of the
// vehicle profile sheet; it shows the total of a loaded car.
#include <string>

#include "ui/editors/ProfilePage.h"

class CPurchasePage : public CProfilePage {
 public:
  CPurchasePage(HWND frame, VehicleRecord& record);

  // Price, fee and tax of the record as whole numbers, added; not stored.
  void ComputeTotal();

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  std::wstring m_total;
};
