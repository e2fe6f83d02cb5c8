/*
 * Ties a dialog window to a C++ object: the object's pointer travels as the creation parameter, is
 * kept in the window's DWLP_USER slot, and lets later messages reach the virtual handlers. OK
 * saves the form through a data exchange and ends the dialog only if no field was refused. m_hwnd
 * is set from WM_INITDIALOG until WM_NCDESTROY.
 */
#include "win/Dialog.h"

#include <exception>

#include "win/DataExchange.h"
#include "win/MessageBox.h"
#include "win/Strings.h"
#include "win/Text.h"

CDialog::CDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() {
  // Destroying the window sends messages that still reach this object, but the derived part is
  // already gone, so the base handlers answer them.
  if (m_hwnd && !m_modal) DestroyWindow(m_hwnd);
}

INT_PTR CDialog::DoModal() {
  m_modal = true;
  m_ended = false;
  INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId),
                                   m_parent, Procedure, reinterpret_cast<LPARAM>(this));
  m_modal = false;
  // Taken from the system's return value, so its failure code also shows in Result.
  m_result = result;
  return result;
}

bool CDialog::Create() {
  m_modal = false;
  m_ended = false;
  HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId),
                                 m_parent, Procedure, reinterpret_cast<LPARAM>(this));
  return hwnd != nullptr;
}

// The outcome is recorded first because DestroyWindow runs WM_NCDESTROY before it returns,
// clearing m_hwnd. The modal call just marks the dialog to close once the running handler returns.
void CDialog::EndDialog(INT_PTR result) {
  m_result = result;
  m_ended = true;
  if (!m_hwnd) return;
  if (m_modal)
    ::EndDialog(m_hwnd, result);
  else
    DestroyWindow(m_hwnd);
}

HWND CDialog::Item(int id) const { return GetDlgItem(m_hwnd, id); }

std::wstring CDialog::ItemText(int id) const { return WindowText(Item(id)); }

void CDialog::SetItemText(int id, const std::wstring& text) {
  SetDlgItemTextW(m_hwnd, id, text.c_str());
}

bool CDialog::IsChecked(int id) const { return IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED; }

void CDialog::SetChecked(int id, bool checked) {
  CheckDlgButton(m_hwnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool CDialog::UpdateData(bool saving) {
  CDataExchange dx(m_hwnd, saving);
  DoDataExchange(dx);
  return !dx.Failed();
}

bool CDialog::OnCommand(int id, int code) {
  (void)code;
  // Enter may arrive as IDOK and Esc as IDCANCEL even with no such button, so an override should
  // pass on the ids it does not handle.
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::OnNotify(NMHDR& header) {
  (void)header;
  return 0;
}

bool CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  (void)message;
  (void)wParam;
  (void)lParam;
  (void)result;
  return false;
}

INT_PTR CALLBACK CDialog::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    self->m_hwnd = hwnd;
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG has stored the object; they
  // get default handling.
  if (!self) return FALSE;
  INT_PTR handled = FALSE;
  // No exception may cross into the system's code: show it and carry on.
  try {
    handled = self->Dispatch(message, wParam, lParam);
  } catch (const std::exception& error) {
    ShowMessage(hwnd, FromUtf8(error.what()), MB_OK | MB_ICONERROR);
  } catch (...) {
    ShowMessage(hwnd, L"Unexpected error", MB_OK | MB_ICONERROR);
  }
  // Cleared after Dispatch so handlers can still use the window during its last message. A
  // modeless dialog destroyed from outside counts as ended too.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->m_hwnd = nullptr;
    if (!self->m_modal) self->m_ended = true;
  }
  return handled;
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInit() ? TRUE : FALSE;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      // A dialog procedure's return only says whether it handled the message; the notification's
      // answer goes through DWLP_MSGRESULT.
      SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, OnNotify(*reinterpret_cast<NMHDR*>(lParam)));
      return TRUE;
    case WM_TIMER:
      OnTimer(wParam);
      return TRUE;
    case WM_PAINT:
      if (OnPaint()) return TRUE;
      break;
    default:
      break;
  }
  LRESULT result = 0;
  if (!OnMessage(message, wParam, lParam, result)) return FALSE;
  switch (message) {
    // These return their value directly instead of through DWLP_MSGRESULT.
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return static_cast<INT_PTR>(result);
    default:
      SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
      return TRUE;
  }
}

void PumpWaitingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
