#pragma once
// One icon in the notification area, standing for a window: its mouse
// messages come to the window as callbackMessage (wParam the icon's ID,
// lParam the mouse message). The icon is removed in the destructor at the
// latest, so it never outlives its owner.
#include <windows.h>

#include <string>

class CTrayIcon {
 public:
  CTrayIcon() = default;
  ~CTrayIcon() { Remove(); }
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Adds the icon unless it is there already; false when the shell refused.
  // The icon handle stays the caller's.
  bool Add(HWND window, UINT id, UINT callbackMessage, HICON icon, const std::wstring& tip);
  void Remove();
  bool IsShown() const { return m_window != nullptr; }

 private:
  HWND m_window = nullptr;
  UINT m_id = 0;
};
