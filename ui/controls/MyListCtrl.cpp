/*
 * Runs a list view whose header clicks sort its rows. Attach or Create has to succeed first, since
 * the other calls work on the window handle kept there. A click reported by the parent goes
 * through OnNotify to OnColumnClick, which picks the direction from the header's stored state, and
 * on to Sort, which updates that state and has the system compare rows through CompareCallback.
 * Custom draw asks virtual hooks for the colours of each cell.
 */
#include "ui/controls/MyListCtrl.h"

bool CMyListCtrl::Attach(HWND list) {
  wchar_t name[32] = {};
  if (!list || !GetClassNameW(list, name, 32) || lstrcmpiW(name, WC_LISTVIEWW) != 0) return false;
  m_list = list;
  // InitHeader reads m_list to find the header, so the handle is stored first and taken back when
  // there is no header to attach to.
  if (InitHeader()) return true;
  m_list = nullptr;
  return false;
}

bool CMyListCtrl::Create(HWND parent, int id, const RECT& rect, DWORD style) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", style | WS_CHILD, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (!list) return false;
  if (Attach(list)) return true;
  DestroyWindow(list);
  return false;
}

bool CMyListCtrl::InitHeader() {
  // The header is the list's child window number 0.
  return GetHeaderCtrl().Attach(ListView_GetHeader(m_list));
}

void CMyListCtrl::SetRedraw(bool on) {
  if (!on) {
    // WM_SETREDRAW FALSE clears WS_VISIBLE itself, so the bit is read beforehand; read later, a
    // visible list would look hidden.
    m_shownBeforeRedrawOff = (GetWindowLongPtrW(m_list, GWL_STYLE) & WS_VISIBLE) != 0;
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    return;
  }
  SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
  // The system's own redraw switch can show a window that was hidden (the
  // list under the news page); it stays hidden.
  if (!m_shownBeforeRedrawOff) {
    ShowWindow(m_list, SW_HIDE);
    return;
  }
  InvalidateRect(m_list, nullptr, TRUE);
}

void CMyListCtrl::Sort(int column, bool ascending, bool add) {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  GetHeaderCtrl().SetSortColumn(column, ascending, add);
  // CompareCallback reads these two fields during the sort, so they are set before it starts.
  m_sortedColumn = column;
  m_ascending = ascending;
  // A virtual list keeps its own order; the system sorts only lists that
  // hold their rows.
  if (m_list && !(GetWindowLongPtrW(m_list, GWL_STYLE) & LVS_OWNERDATA))
    ListView_SortItems(m_list, CompareCallback, reinterpret_cast<LPARAM>(this));
  SetCursor(previous);
}

int CALLBACK CMyListCtrl::CompareCallback(LPARAM first, LPARAM second, LPARAM self) {
  auto* list = reinterpret_cast<CMyListCtrl*>(self);
  int result = list->OnCompareItems(first, second, list->m_sortedColumn);
  return list->m_ascending ? result : -result;
}

void CMyListCtrl::OnColumnClick(int column) {
  int state = GetHeaderCtrl().GetColumnState(column);
  // State 0 gives descending, which stores -1; the next click finds -1 and gives ascending, which
  // stores +1.
  bool ascending = state == -1;  // unsorted or ascending: descending next
  bool add = GetKeyState(VK_SHIFT) < 0 && GetHeaderCtrl().MultipleSort();
  Sort(column, ascending, add);
}

int CMyListCtrl::OnCompareItems(LPARAM first, LPARAM second, int column) {
  (void)first;
  (void)second;
  (void)column;
  return 0;
}

COLORREF CMyListCtrl::CellTextColor(int row, int column) {
  (void)row;
  (void)column;
  return ListView_GetTextColor(m_list);
}

COLORREF CMyListCtrl::CellBackColor(int row, int column) {
  (void)row;
  (void)column;
  return ListView_GetTextBkColor(m_list);
}

bool CMyListCtrl::OnNotify(NMHDR& header, LRESULT& result) {
  if (header.hwndFrom != m_list) return false;
  switch (header.code) {
    case LVN_COLUMNCLICK:
      OnColumnClick(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
      result = 0;
      return true;
    case NM_CUSTOMDRAW:
      result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
      return true;
    default:
      return false;
  }
}

LRESULT CMyListCtrl::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
  // Each reply requests the next, finer stage: list, then row, then cell. Without both requests
  // the cell stage, where the colours are set, would not arrive.
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      int row = static_cast<int>(draw.nmcd.dwItemSpec);
      draw.clrText = CellTextColor(row, draw.iSubItem);
      draw.clrTextBk = CellBackColor(row, draw.iSubItem);
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}
