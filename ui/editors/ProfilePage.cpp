/*
 * Moves one page's fields to and from the shared vehicle record and passes Enter and Esc on to the
 * enclosing sheet. Fill raises a flag around the write so that derived pages can ignore the change
 * notifications it causes.
 */
#include "ui/editors/ProfilePage.h"

#include "win/Clock.h"
#include "win/Date.h"
#include "win/DataExchange.h"

CProfilePage::CProfilePage(UINT templateId, HWND frame, VehicleRecord& record)
    : CDialog(templateId, frame), m_record(record) {}

bool CProfilePage::CreateInFrame() {
  if (!Create()) return false;
  SetWindowPos(Handle(), nullptr, 0, 0, kProfilePageWidth, kProfilePageHeight,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  return true;
}

void CProfilePage::Fill() {
  m_filling = true;
  UpdateData(false);
  m_filling = false;
}

void CProfilePage::Date(CDataExchange& dx, int id, const wchar_t* column) {
  if (dx.Saving() && dx.Failed()) return;
  HWND picker = Item(id);
  SYSTEMTIME time = {};
  if (dx.Saving()) {
    // A picker without a valid date leaves the column's text unchanged.
    if (DateTime_GetSystemtime(picker, &time) == GDT_VALID)
      Field(column) = DateText({time.wYear, time.wMonth, time.wDay});
    return;
  }
  std::optional<CalendarDate> date = ParseDate(Field(column), DateTail::Refused);
  if (!date) date = Today();
  time.wYear = static_cast<WORD>(date->year);
  time.wMonth = static_cast<WORD>(date->month);
  time.wDay = static_cast<WORD>(date->day);
  DateTime_SetSystemtime(picker, GDT_VALID, &time);
}

void CProfilePage::OnOK() { SendMessageW(GetAncestor(Handle(), GA_ROOT), WM_NEXTDLGCTL, 0, FALSE); }

void CProfilePage::OnCancel() {
  // Posted rather than sent, so this handler has returned before the sheet reacts.
  PostMessageW(GetAncestor(Handle(), GA_ROOT), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}
