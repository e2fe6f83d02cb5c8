/*
 * Pairs the controls of the gearbox, wheel and tyre page with named fields of the vehicle record,
 * in one exchange list.
 */
#include "ui/editors/DrivetrainPage.h"

#include "res/resource.h"
#include "win/DataExchange.h"

CDrivetrainPage::CDrivetrainPage(HWND frame, VehicleRecord& record)
    : CProfilePage(IDD_CAR_DRIVETRAIN, frame, record) {}

// Front and rear values of pressure, tyre and wheel are separate fields, so each has its own line.
// The field names are plain strings, so the compiler does not notice a misspelt one.
void CDrivetrainPage::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_CAR_DRIVE_RATIO, Field(L"DriveRatio"), 50);
  dx.Text(IDC_CAR_FRONT_PRESSURE, Field(L"FrontPressure"), 50);
  dx.Text(IDC_CAR_DRIVETRAIN_COMMENTS, Field(L"DrivetrainComments"), 128);
  dx.Text(IDC_CAR_REAR_PRESSURE, Field(L"RearPressure"), 50);
  dx.Text(IDC_CAR_TIRE_FRONT, Field(L"TireFrontSize"), 50);
  dx.Text(IDC_CAR_TIRE_REAR, Field(L"TireRearSize"), 50);
  dx.Text(IDC_CAR_TRANS_TYPE, Field(L"TransType"), 50);
  dx.Text(IDC_CAR_TRANS_CODE, Field(L"TransCode"), 50);
  dx.Text(IDC_CAR_WHEEL_FRONT, Field(L"WheelFrontSize"), 50);
  dx.Text(IDC_CAR_WHEEL_REAR, Field(L"WheelRearSize"), 50);
}
