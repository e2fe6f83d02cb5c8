/*
 * Exchanges the loan page's controls with named fields of the vehicle record and keeps the monthly
 * payment in step with typing. A change of term or rate recomputes the payment from the text in
 * the boxes, then writes it to both record and page.
 */
#include "ui/editors/LoanPage.h"

#include "res/resource.h"
#include "win/DataExchange.h"

CLoanPage::CLoanPage(HWND frame, VehicleRecord& record)
    : CProfilePage(IDD_CAR_LOAN, frame, record) {}

void CLoanPage::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_CAR_AMOUNT_BORROWED, Field(L"AmountBorrowed"));
  dx.Text(IDC_CAR_INTEREST_RATE, Field(L"InterestRate"));
  dx.Text(IDC_CAR_LENDER_ADDRESS, Field(L"LenderAddress"));
  dx.Text(IDC_CAR_LENDER_NAME, Field(L"LenderName"));
  dx.Text(IDC_CAR_LENDER_PHONE, Field(L"LenderPhone"));
  dx.Text(IDC_CAR_LOAN_COMMENTS, Field(L"LoanComments"));
  dx.Text(IDC_CAR_MONTHLY_PAYMENT, Field(L"MonthlyPayment"));
  dx.Text(IDC_CAR_TERM, Field(L"TermInYears"));
  Date(dx, IDC_CAR_LOAN_DATE, L"LoanDate");
}

bool CLoanPage::OnCommand(int id, int code) {
  if ((id == IDC_CAR_TERM || id == IDC_CAR_INTEREST_RATE) && code == EN_CHANGE) {
    // Filling the page also raises EN_CHANGE; without this test, loading would replace the stored
    // payment with a computed one.
    if (!Filling()) ComputePayment();
    return true;
  }
  return CProfilePage::OnCommand(id, code);
}

void CLoanPage::ComputePayment() {
  // Only the payment box is written: rewriting the box being typed in would
  // move its caret to the start.
  std::optional<std::wstring> payment = MonthlyPayment(
      ItemText(IDC_CAR_AMOUNT_BORROWED), ItemText(IDC_CAR_TERM), ItemText(IDC_CAR_INTEREST_RATE));
  // With no result, the previous payment stays in both field and box.
  if (!payment) return;
  Field(L"MonthlyPayment") = *payment;
  SetItemText(IDC_CAR_MONTHLY_PAYMENT, *payment);
}
