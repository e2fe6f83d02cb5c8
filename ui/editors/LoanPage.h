#pragma once
// The loan: amount, rate, term and lender. A page of the vehicle profile
// sheet; a change of the term or the rate recomputes the monthly payment.
#include "ui/editors/ProfilePage.h"

class CLoanPage : public CProfilePage {
 public:
  CLoanPage(HWND frame, VehicleRecord& record);

 protected:
  bool OnCommand(int id, int code) override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ComputePayment();
};
