/*
 * Ties the purchase page's boxes to columns of the shared vehicle record and adds up a total to
 * show. The exchange pairs each box with its column, except the total, which is bound to m_total
 * and so has no column behind it. CVehicleDlg::Load calls ComputeTotal once the record is loaded
 * and before the pages are filled, so the box shows the loaded car's sum.
 */
#include "ui/editors/PurchasePage.h"

#include "res/resource.h"
#include "win/DataExchange.h"

CPurchasePage::CPurchasePage(HWND frame, VehicleRecord& record)
    : CProfilePage(IDD_CAR_PURCHASE, frame, record) {}

void CPurchasePage::ComputeTotal() {
  // Decimals are dropped from each part before adding: "85000.50", "1200" and "7500.9" give 93700.
  m_total = PurchaseTotal(Field(L"PurchasePrice"), Field(L"PurchaseAdditionalFee"),
                          Field(L"PurchaseTax"));
}

void CPurchasePage::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_CAR_PURCHASE_COMMENTS, Field(L"PurchaseComments"), 111);
  dx.Text(IDC_CAR_PURCHASE_ADDRESS, Field(L"PurchaseAddress"));
  dx.Text(IDC_CAR_PURCHASE_FEE, Field(L"PurchaseAdditionalFee"));
  dx.Text(IDC_CAR_PURCHASED_FROM, Field(L"PurchasedFrom"));
  dx.Text(IDC_CAR_PURCHASE_ODOMETER, Field(L"PurchaseOdometer"));
  dx.Text(IDC_CAR_PURCHASE_PHONE, Field(L"PurchasePhone"));
  dx.Text(IDC_CAR_PURCHASE_PRICE, Field(L"PurchasePrice"));
  dx.Text(IDC_CAR_PURCHASE_TAX, Field(L"PurchaseTax"));
  dx.Text(IDC_CAR_PURCHASE_TOTAL, m_total);
  dx.Text(IDC_CAR_SALES_PERSON, Field(L"SalesPerson"));
  dx.Text(IDC_CAR_SALES_PHONE, Field(L"SalesPhone"));
  Date(dx, IDC_CAR_PURCHASE_DATE, L"PurchaseDate");
}
