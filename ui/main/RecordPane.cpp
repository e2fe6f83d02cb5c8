/*
 * Runs the record list of the main window: picking a tab turns into a query from the tab table,
 * the result fills the list, and edits or deletions go back to the database. Tab changes, reloads
 * and finished edits meet in LoadRecordList, which empties the list and rebuilds its columns and
 * rows. The selected tab is not stored but asked of the tab control when needed. The controls must
 * be attached before use, and the owner is told after an edit or a deletion so that it can refresh
 * its figures.
 */
#include "ui/main/RecordPane.h"

#include "res/resource.h"
#include "ui/main/FuelListColumn.h"
#include "ui/main/ResultTableRows.h"
#include "win/Ini.h"
#include "win/ListView.h"
#include "win/MessageBox.h"

namespace {
// The news page's address: NewsURL up to 255 bytes.
constexpr std::size_t kNewsAddressBufferBytes = 256;
}  // namespace

// The program's own database is used until UseDatabase puts another in its place.
CRecordPane::CRecordPane(CDialog& window, Owner& owner)
    : m_window(window), m_owner(owner), m_database(&AppDatabase()) {}

void CRecordPane::Attach() {
  m_recordList.Attach(m_window.Item(IDC_MAIN_LIST));
  m_recordList.GetHeaderCtrl().LoadPictures({IDB_HEADER_BACK, IDB_HEADER_UP, IDB_HEADER_DOWN});
  m_recordTabs.Attach(m_window.Item(IDC_MAIN_TABS));
  m_news.CreateInPlaceOf(m_window.Item(IDC_MAIN_BROWSER));
}

// The caption is copied because TCITEMW takes a writable pointer. The loop index is the insert
// position, which keeps the control's indexes equal to RecordTabId.
void CRecordPane::InsertTabs() {
  HWND tabs = m_window.Item(IDC_MAIN_TABS);
  for (int tab = 0; tab < kRecordTabCount; ++tab) {
    std::wstring caption = RecordTabAt(tab).caption;
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
  }
}

void CRecordPane::Enable(bool on) {
  EnableWindow(m_window.Item(IDC_MAIN_TABS), on);
  UpdateListButtons();
}

// Gives -1 while no tab is selected.
int CRecordPane::SelectedTab() const {
  return static_cast<int>(SendMessageW(m_window.Item(IDC_MAIN_TABS), TCM_GETCURSEL, 0, 0));
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the change is handled here by hand; without that the
// old tab's records would stay on show.
void CRecordPane::SelectTab(int tab) {
  SendMessageW(m_window.Item(IDC_MAIN_TABS), TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  OnTabChanged();
}

void CRecordPane::OnTabChanged() {
  int tab = SelectedTab();
  if (tab < 0) tab = 0;  // before the tabs exist the list is the first tab's
  bool news = tab == kNewsTab;
  if (news) NavigateNews();
  ShowWindow(m_news.Window(), news ? SW_SHOW : SW_HIDE);
  ShowWindow(m_window.Item(IDC_MAIN_LIST), news ? SW_HIDE : SW_SHOW);
  // A tab switch changes no figure, so the panels are not rewritten.
  if (!news) LoadRecordList(tab);
}

void CRecordPane::NavigateNews() {
  // The login key is joined on with no separator, so the configured address has to end where the
  // key belongs.
  m_news.Navigate(ReadProfileText(L"Web", L"NewsURL", L"", kNewsAddressBufferBytes) + m_loginKey);
}

void CRecordPane::Reload() { LoadRecordList(SelectedTab()); }

void CRecordPane::LoadRecordList(int tab) {
  ResultTable table;
  if (tab == kFuelTab) {
    // The answers come back in the order of the queries: tables[0] holds the fuel rows, tables[1]
    // the partial fills that the consumption column is worked out with.
    std::vector<ResultTable> tables =
        m_database->QueryTogether({RecordListQuery(tab, m_carId), PartialFillsQuery(m_carId)});
    table = std::move(tables[0]);
    AddConsumptionColumn(table, tables[1]);
  } else if (tab != kNewsTab) {
    table = m_database->Query(RecordListQuery(tab, m_carId));
  }
  // Drawing is off while columns and rows are replaced, so the half-built list does not flicker.
  // It has to be turned on again at the end, or the list stays frozen.
  m_recordList.SetRedraw(false);
  ClearRecordList();
  if (table.Rows() > 0)
    FillRecordList(std::move(table));
  else
    ShowDefaultColumns(tab);
  UpdateListButtons();
  m_recordList.SetRedraw(true);
}

// Deletes column 0 again and again, as the others move down, until the message returns FALSE
// because no column is left.
void CRecordPane::ClearRecordList() {
  HWND list = m_window.Item(IDC_MAIN_LIST);
  m_recordList.ClearRecords();
  while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
  }
}

// Needs at least one column. For the repair query's seven columns, column 0 (the ID) gets width 0,
// column 2 gets 100, column 6 gets 120 and the rest keep 75.
void CRecordPane::FillRecordList(ResultTable table) {
  HWND list = m_window.Item(IDC_MAIN_LIST);
  int columns = table.Columns();
  for (int column = 0; column < columns; ++column)
    ListInsertColumn(list, column, table.Header(column), 75);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 0);  // the hidden ID
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 100);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(columns - 1), 120);
  ListSelectFullRows(list);
  // The table is moved away here, so its headers must be read before this.
  m_recordList.SetRecords(std::make_unique<ResultTableRows>(std::move(table)));
}

// These captions have no ID in front, unlike a query's result, so no column is hidden.
void CRecordPane::ShowDefaultColumns(int tab) {
  HWND list = m_window.Item(IDC_MAIN_LIST);
  const std::vector<DefaultColumn>& columns = RecordTabAt(tab).emptyColumns;
  for (std::size_t index = 0; index < columns.size(); ++index)
    ListInsertColumn(list, static_cast<int>(index), columns[index].caption, columns[index].width);
}

void CRecordPane::UpdateListButtons() {
  bool selected = ListSelectedCount(m_window.Item(IDC_MAIN_LIST)) > 0;
  EnableWindow(m_window.Item(IDC_MAIN_MODIFY), selected);
  EnableWindow(m_window.Item(IDC_MAIN_DELETE), selected);
}

// The tab is noted before the editor runs, so that the owner hears of the tab the edit began on.
// The list is read again even when no editor opened.
void CRecordPane::EditRecord(EditMode mode) {
  int tab = SelectedTab();
  RecordEditRequest request =
      RecordEditRequestFor(tab, mode, m_recordList.SelectedRecordID(), m_carId);
  HWND owner = m_window.Handle();
  RecordEditResult result = m_recordEditor ? m_recordEditor(owner, request)
                                           : OpenRecordEditor(owner, *m_database, request);
  if (result.opened) m_owner.OnRecordEdited(RecordTabAt(tab), result);
  LoadRecordList(SelectedTab());
  m_owner.OnRecordsChanged();
}

void CRecordPane::ModifyRecord() {
  if (m_recordList.SelectedIndex() < 0) {
    ShowMessage(nullptr, L"请选择要修改的记录", MB_OK | MB_ICONWARNING);
    return;
  }
  EditRecord(EditMode::Modify);
}

void CRecordPane::DeleteRecord() {
  int index = m_recordList.SelectedIndex();
  // Without a selected row there is nothing to delete, so the button is turned off as well.
  if (m_recordList.RowAt(index) < 0) {
    ShowMessage(nullptr, L"请选择要删除的记录", MB_OK | MB_ICONWARNING);
    EnableWindow(m_window.Item(IDC_MAIN_DELETE), FALSE);
    return;
  }
  if (ShowMessage(nullptr, L"确定要删除吗？", MB_YESNO | MB_ICONWARNING) != IDYES) return;
  // The ID comes from the selection, so it is read before the row is removed.
  int recordId = m_recordList.SelectedRecordID();
  m_recordList.DeleteItem(index);
  m_database->Execute(DeleteRecordStatement(SelectedTab(), recordId));
  UpdateListButtons();
  m_owner.OnRecordsChanged();
}

bool CRecordPane::OnNotify(NMHDR& header, LRESULT& result) {
  if (header.idFrom == IDC_MAIN_TABS && header.code == TCN_SELCHANGE) {
    OnTabChanged();
    result = 0;
    return true;
  }
  if (header.idFrom != IDC_MAIN_LIST) return false;
  // The list control sees its notifications first; what it leaves is handled below with a result
  // of 0.
  if (m_recordList.OnNotify(header, result)) return true;
  result = 0;
  switch (header.code) {
    case NM_CLICK:
    case LVN_ITEMCHANGED:
      UpdateListButtons();
      break;
    case NM_DBLCLK:
      // A double-click on empty space leaves nothing selected and opens no editor.
      if (ListSelectedCount(m_window.Item(IDC_MAIN_LIST)) == 1)
        EditRecord(EditMode::Modify);
      break;
    case NM_RCLICK:
      m_owner.OnListMenu();
      break;
    default:
      break;
  }
  return true;
}

bool CRecordPane::DrawTab(const DRAWITEMSTRUCT& request) {
  if (request.CtlType != ODT_TAB || request.hwndItem != m_recordTabs.Window()) return false;
  m_recordTabs.DrawItem(request);
  return true;
}
