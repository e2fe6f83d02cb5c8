#include "ui/main/MapDlg.h"

#include "res/resource.h"

CMapDlg::CMapDlg(HWND owner) : CDialog(IDD_MAP, owner) {}

bool CMapDlg::OnInit() {
  SetFocus(Item(IDOK));
  return false;  // the focus is set: "是" answers Enter
}
