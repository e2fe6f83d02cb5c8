#include "ui/controls/WebAdDlg.h"

#ifndef MOTAVO_AD_PAGE
#define MOTAVO_AD_PAGE L"http://127.0.0.1:8765/views/client/ad.htm"
#endif

CWebAdDlg::CWebAdDlg(HWND parent, UINT templateId, int browserPlaceholderId)
    : CDialog(templateId, parent),
      m_browserPlaceholderId(browserPlaceholderId),
      m_address(MOTAVO_AD_PAGE) {}

CWebAdDlg::~CWebAdDlg() {
  // Destroyed here, while the derived object still handles its last messages.
  if (Handle()) DestroyWindow(Handle());
}

bool CWebAdDlg::OnInit() {
  m_browser.CreateInPlaceOf(Item(m_browserPlaceholderId));
  // Without the automation interface the page still shows, with the
  // browser's own border and scroll bars.
  if (IWebBrowser2* browser = m_browser.Automation()) {
    m_handler.SetBorder(0);
    m_handler.SetScrollBars(0);
    m_handler.Connect(browser);
    browser->Release();
  }
  m_browser.Navigate(L"about:blank");
  m_browser.Navigate(m_address);
  return false;
}

bool CWebAdDlg::OnMessage(UINT message, WPARAM, LPARAM lParam, LRESULT&) {
  // The browser fills the panel at whatever size its owner gives it.
  if (message == WM_SIZE)
    SetWindowPos(m_browser.Window(), nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // The handler leaves the browser before either goes.
  if (message == WM_DESTROY) m_handler.Connect(nullptr);
  return false;
}
