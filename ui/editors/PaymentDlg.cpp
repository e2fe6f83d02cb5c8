/*
 * Edits one row of PaymentsLog, either a new one or, in modify mode, an existing one that is
 * loaded first. The fee type selects which earlier descriptions are offered and is stored with a
 * new row. Save reads the form, checks the description, and closes the dialog only when the
 * statement has succeeded.
 */
#include "ui/editors/PaymentDlg.h"

#include "res/resource.h"
#include "ui/editors/RecordRules.h"
#include "win/Date.h"
#include "win/Format.h"
#include "ui/editors/ReminderButton.h"
#include "win/ComboBox.h"
#include "win/DataExchange.h"
#include "win/MessageBox.h"

namespace {
constexpr int kCommentsLimit = 128;  // bytes of GBK
constexpr double kMaxMoney = 1000000000;

constexpr const wchar_t* kPayment = L"select * from PaymentsLog where ID=%d;";
constexpr const wchar_t* kDescriptions = L"select Description from PaymentsLog where IsFeesType=%d;";
// Filled in two steps: FormatText puts in the numbers, the date and the amount, and Execute binds
// the typed texts to the question marks, description first and comments second. The update below
// keeps the same order, so one parameter list serves both.
constexpr const wchar_t* kInsert =
    L"insert into PaymentsLog (CarID,IsFeesType,Description,Date,Cost,Comments) "
    L"values (%d,%d,?,'%ls',%ls,?);";
constexpr const wchar_t* kUpdate =
    L"update PaymentsLog set Description=?,Date='%ls',Cost=%ls,Comments=? where ID=%d;";
}  // namespace

CPaymentDlg::CPaymentDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_PAYMENT, owner), m_database(database) {}

void CPaymentDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_PAYMENT_DESCRIPTION, m_description);
  dx.Text(IDC_PAYMENT_COMMENTS, m_comments, kCommentsLimit);
  dx.Date(IDC_PAYMENT_DATE, m_date);
  dx.Double(IDC_PAYMENT_MONEY, m_money, 0, kMaxMoney);
}

bool CPaymentDlg::OnInit() {
  if (m_editMode == EditMode::Modify && m_recordId >= 0) LoadPayment();
  FillDescriptions();
  UpdateData(false);
  return true;
}

void CPaymentDlg::LoadPayment() {
  ResultTable payment = m_database.Query(FormatText(kPayment, m_recordId));
  if (payment.Rows() == 0) return;  // deleted meanwhile: the form keeps its initial values
  // The query selects *, so the indexes depend on the column order of PaymentsLog.
  m_description = payment.Text(0, 3);
  // A stored date that cannot be parsed leaves m_date as it was, which is today for a freshly
  // opened form.
  m_date = ParseDate(payment.Text(0, 4), DateTail::Allowed).value_or(m_date);
  m_money = payment.Number(0, 5);
  m_comments = payment.Text(0, 6);
}

// Every description stored for this kind, of all cars, duplicates included,
// after one blank entry that the sorted list keeps first.
void CPaymentDlg::FillDescriptions() {
  HWND list = Item(IDC_PAYMENT_DESCRIPTION);
  ComboAdd(list, L" ");
  ResultTable descriptions = m_database.Query(FormatText(kDescriptions, m_feesType));
  for (int row = 0; row < descriptions.Rows(); ++row) ComboAdd(list, descriptions.Text(row, 0));
}

bool CPaymentDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_PAYMENT_SAVE:
      Save();
      return true;
    case IDC_PAYMENT_REMINDER:
      OpenReminderEditor(Handle(), m_database, m_carId);
      return true;
    default:
      return CDialog::OnCommand(id, code);
  }
}

void CPaymentDlg::Save() {
  if (!UpdateData(true)) return;
  std::wstring date = DateText(m_date);
  if (m_description.empty()) {
    ShowMessage(Handle(), L"请注意，标有\"*\"为必填项。", MB_OK | MB_ICONWARNING);
    return;
  }
  // Two decimals, 12.5 giving 12.50; the statements take it unquoted as a number.
  std::wstring money = FormatFixed(m_money, 2);
  // The update sets neither CarID nor IsFeesType, so a changed payment stays with its car and its
  // kind.
  std::wstring sql = m_editMode == EditMode::Modify
                         ? FormatText(kUpdate, date.c_str(), money.c_str(), m_recordId)
                         : FormatText(kInsert, m_carId, m_feesType, date.c_str(), money.c_str());
  // A statement that failed has shown SQLite's message; the form stays open
  // with what the user typed.
  if (!m_database.Execute(sql, {m_description, m_comments})) return;
  UpdateData(false);
  EndDialog(IDCANCEL);
}
