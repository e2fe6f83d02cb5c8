#pragma once
// The advertisement panel: a borderless child window that shows the maker's
// advertisement page in an embedded browser, without border or scroll bars.
// Its owner creates it inside a placeholder of its own and decides when it
// is visible. The owner names the panel's template: a child dialog holding
// one placeholder control, which the browser replaces.
#include <string>

#include "ui/controls/WebBrowser2.h"
#include "ui/controls/WebHostHandler.h"
#include "win/Dialog.h"

class CWebAdDlg : public CDialog {
 public:
  CWebAdDlg(HWND parent, UINT templateId, int browserPlaceholderId);
  ~CWebAdDlg() override;

  // The page the panel shows; the build setting unless a caller sets another
  // before the panel is created.
  void SetAddress(const std::wstring& address) { m_address = address; }

 protected:
  bool OnInit() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  int m_browserPlaceholderId;
  std::wstring m_address;
  // Declared before the browser so that it outlives the browser's last call.
  CWebHostHandler m_handler;
  CWebBrowser2 m_browser;
};
