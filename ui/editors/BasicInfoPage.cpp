/*
 * Pairs the controls of the basic facts page with named fields of the vehicle record, in one
 * exchange list.
 */
#include "ui/editors/BasicInfoPage.h"

#include "res/resource.h"
#include "win/DataExchange.h"

CBasicInfoPage::CBasicInfoPage(HWND frame, VehicleRecord& record)
    : CProfilePage(IDD_CAR_BASIC, frame, record) {}

// Each line stands alone: a control, its record field and a number for that field.
void CBasicInfoPage::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_CAR_MAKER, Field(L"Maker"), 30);
  dx.Text(IDC_CAR_BASIC_COMMENTS, Field(L"BasicComments"), 128);
  dx.Text(IDC_CAR_ODOMETER, Field(L"CurrentOdometer"), 6);
  dx.Text(IDC_CAR_STYLE, Field(L"Style"), 50);
  dx.Text(IDC_CAR_TAG_NUMBER, Field(L"TagNumber"), 50);
  dx.Text(IDC_CAR_MODEL, Field(L"Model"), 50);
  dx.Text(IDC_CAR_VIN, Field(L"VIN"), 20);
  // The control named for age is paired with the ReleaseYear field.
  dx.Text(IDC_CAR_AGE, Field(L"ReleaseYear"), 3);
}
