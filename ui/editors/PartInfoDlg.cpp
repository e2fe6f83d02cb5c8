/*
 * Adds a part to a car's parts book or rewrites an existing row; the edit mode decides whether
 * OnInit loads a part and which statement OnOK runs. Typed texts are bound as parameters, while
 * the IDs and the price, reduced to a plain number, are written into the SQL.
 */
#include "ui/editors/PartInfoDlg.h"

#include "res/resource.h"
#include "ui/editors/RecordRules.h"
#include "win/ComboBox.h"
#include "win/DataExchange.h"
#include "win/MessageBox.h"

namespace {
constexpr const wchar_t* kRequiredWarning = L"保存失败\n请注意，标有\"*\"为必填项。";
}  // namespace

CPartInfoDlg::CPartInfoDlg(HWND owner, CCarDatabase& database)
    : CDialog(IDD_PART_INFO, owner), m_database(database) {}

bool CPartInfoDlg::OnInit() {
  if (m_editMode == EditMode::Modify && m_recordId >= 0) LoadPart();
  FillNames();
  // Comes last, so that the loaded values reach the fields after the name list has been filled.
  UpdateData(false);
  return true;
}

void CPartInfoDlg::DoDataExchange(CDataExchange& dx) {
  dx.Text(IDC_PART_COMMENTS, m_comments);
  dx.Text(IDC_PART_NUMBER, m_partNo);
  dx.Text(IDC_PART_PRICE, m_priceText);
  dx.Text(IDC_PART_NAME, m_name);
}

void CPartInfoDlg::LoadPart() {
  ResultTable part =
      m_database.Query(L"select * from PartsBook where ID=" + std::to_wstring(m_recordId) + L";");
  if (part.Rows() < 1) return;
  // The query selects *, so these indexes depend on the column order of PartsBook; a column
  // inserted before Comments would shift them.
  m_name = part.Text(0, 2);
  m_partNo = part.Text(0, 3);
  m_priceText = part.Text(0, 4);
  m_comments = part.Text(0, 5);
}

void CPartInfoDlg::FillNames() {
  HWND names = Item(IDC_PART_NAME);
  ResultTable rows = m_database.Query(L"select Description from Category where CatID='Part';");
  for (int row = 0; row < rows.Rows(); ++row) ComboAdd(names, rows.Text(row, 0));
}

void CPartInfoDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (m_name.empty()) {
    ShowMessage(Handle(), kRequiredWarning, MB_OK | MB_ICONWARNING);
    return;
  }
  // The typed price becomes a number with two decimals, "12.5" giving 12.50, which is why it can
  // stand unquoted in the statements.
  std::wstring price = FormatFixed(LeadingNumber(m_priceText), 2);
  bool stored = false;
  if (m_editMode == EditMode::Modify) {
    stored = m_database.Execute(L"update PartsBook set PartDesc=?,PartNo=?,Price=" + price +
                                    L",Comments=? where ID=" + std::to_wstring(m_recordId) + L";",
                                {m_name, m_partNo, m_comments});
  } else {
    stored = m_database.Execute(
        L"insert into PartsBook (CarID,PartDesc,PartNo,Price,Comments) values (" +
            std::to_wstring(m_carId) + L",?,?," + price + L",?);",
        {m_name, m_partNo, m_comments});
    // Set only after a stored insert; the part picker takes a negative ID as "nothing added" and
    // keeps its selection.
    if (stored) m_addedId = static_cast<int>(m_database.LastInsertID());
  }
  // A failed statement has shown SQLite's message; the form keeps what was typed.
  if (!stored) return;
  UpdateData(false);
  EndDialog(IDCANCEL);
}
