/*
 * Ties the controls of the insurance page to named fields of the vehicle record, in one routine
 * that serves both filling the page and reading it back.
 */
#include "ui/editors/InsurancePage.h"

#include "res/resource.h"
#include "win/DataExchange.h"

CInsurancePage::CInsurancePage(HWND frame, VehicleRecord& record)
    : CProfilePage(IDD_CAR_INSURANCE, frame, record) {}

void CInsurancePage::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_CAR_INSURANCE_ADDRESS, Field(L"InsuranceAddress"));
  dx.Text(IDC_CAR_INSURANCE_AGENT, Field(L"InsuranceAgent"));
  dx.Text(IDC_CAR_AGENT_PHONE, Field(L"InsuranceAgentPhone"));
  dx.Text(IDC_CAR_INSURANCE_COMPANY, Field(L"InsuranceCompany"));
  dx.Text(IDC_CAR_INSURANCE_PHONE, Field(L"InsurancePhone"));
  dx.Text(IDC_CAR_INSURANCE_COMMENTS, Field(L"InsuranceComments"));
  dx.Text(IDC_CAR_POLICY, Field(L"PolicyNo"));
  // The premium travels as plain text like its neighbours, so this exchange applies no numeric
  // range to it.
  dx.Text(IDC_CAR_PREMIUM, Field(L"Premium"));
  Date(dx, IDC_CAR_INSURANCE_END, L"InsuranceExpiredDate");
  Date(dx, IDC_CAR_INSURANCE_START, L"InsuranceStartDate");
}
