/*
 * Adds and deletes one notification icon. The stored window also marks the icon as shown, which
 * makes a repeated Add or Remove do nothing.
 */
#include "win/TrayIcon.h"

#include <shellapi.h>

bool CTrayIcon::Add(HWND window, UINT id, UINT callbackMessage, HICON icon,
                    const std::wstring& tip) {
  if (m_window) return true;
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = id;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = callbackMessage;
  data.hIcon = icon;
  lstrcpynW(data.szTip, tip.c_str(), ARRAYSIZE(data.szTip));
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  // Stored only once the shell has accepted the icon, so a failed Add can be tried again.
  m_window = window;
  m_id = id;
  return true;
}

void CTrayIcon::Remove() {
  if (!m_window) return;
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  // The shell finds the icon by window and ID together, so both must match those given to Add.
  data.hWnd = m_window;
  data.uID = m_id;
  Shell_NotifyIconW(NIM_DELETE, &data);
  m_window = nullptr;
}
