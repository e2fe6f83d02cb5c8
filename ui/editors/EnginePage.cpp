/*
 * Pairs the controls of the engine page with named fields of the vehicle record, in one exchange
 * list.
 */
#include "ui/editors/EnginePage.h"

#include "res/resource.h"
#include "win/DataExchange.h"

CEnginePage::CEnginePage(HWND frame, VehicleRecord& record)
    : CProfilePage(IDD_CAR_ENGINE, frame, record) {}

// Figures such as BHP, Displacement and MaxSpeed go through the same text exchange as the codes
// and comments; this method does no numeric conversion. A control added to the page needs its own
// line here.
void CEnginePage::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_CAR_ASPIRATION, Field(L"Aspiration"), 50);
  dx.Text(IDC_CAR_BHP, Field(L"BHP"), 50);
  dx.Text(IDC_CAR_BLOCK_CONFIG, Field(L"BlockConfig"), 50);
  dx.Text(IDC_CAR_CYLINDER, Field(L"Cylinder"), 50);
  dx.Text(IDC_CAR_DISPLACEMENT, Field(L"Displacement"), 50);
  dx.Text(IDC_CAR_ENGINE_CODE, Field(L"EngineCode"), 50);
  dx.Text(IDC_CAR_ENGINE_SN, Field(L"EngineSN"), 50);
  dx.Text(IDC_CAR_FUEL_SYSTEM, Field(L"FuelSystem"), 50);
  dx.Text(IDC_CAR_MAX_SPEED, Field(L"MaxSpeed"), 50);
  dx.Text(IDC_CAR_ENGINE_COMMENTS, Field(L"EngineComments"), 128);
  dx.Text(IDC_CAR_TORQUE, Field(L"Torque"), 50);
}
