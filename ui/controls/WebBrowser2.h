#pragma once
// The system's web browser control hosted in a dialog, in place of a
// placeholder control of the template. Where the control cannot be created
// (no ATL host or no browser engine) the placeholder stays, empty, and every
// operation does nothing: no page is not an error the user must hear of.
#include <windows.h>

#include <string>

struct IWebBrowser2;

class CWebBrowser2 {
 public:
  CWebBrowser2() = default;
  ~CWebBrowser2();
  CWebBrowser2(const CWebBrowser2&) = delete;
  CWebBrowser2& operator=(const CWebBrowser2&) = delete;

  // Replaces the placeholder by a browser window of the same place, size, ID
  // and visibility. False when no browser could be created.
  bool CreateInPlaceOf(HWND placeholder);
  bool IsCreated() const { return m_browser != nullptr; }
  // The browser window, or the placeholder while there is none.
  HWND Window() const { return m_window; }

  // The browser's automation interface with a reference for the caller to
  // release, or nullptr while there is no browser.
  IWebBrowser2* Automation() const;

  // Starts loading the address; no flags, frame, post data or headers.
  void Navigate(const std::wstring& address);

 private:
  HWND m_window = nullptr;
  IWebBrowser2* m_browser = nullptr;  // owned reference
  bool m_oleStarted = false;
};
