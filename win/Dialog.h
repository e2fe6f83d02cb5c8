#pragma once
// Base of every dialog window: one dialog procedure stores the object at
// WM_INITDIALOG and routes messages to a few virtual handlers.
#include <windows.h>
#include <commctrl.h>

#include <string>

class CDataExchange;

class CDialog {
 public:
  explicit CDialog(UINT templateId, HWND parent = nullptr);
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Runs the dialog modally and returns the value given to EndDialog.
  INT_PTR DoModal();
  // Opens the dialog modeless and returns at once; tests drive it by messages.
  bool Create();
  // Ends either kind of run; a modeless window is destroyed.
  void EndDialog(INT_PTR result);

  HWND Handle() const { return m_hwnd; }
  bool IsEnded() const { return m_ended; }
  INT_PTR Result() const { return m_result; }

  HWND Item(int id) const;
  std::wstring ItemText(int id) const;
  void SetItemText(int id, const std::wstring& text);
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);

  // Runs DoDataExchange; false when a field was refused.
  bool UpdateData(bool saving);

 protected:
  HWND Parent() const { return m_parent; }

  // Fills the controls from the members. Return true to let the system put
  // the focus on the first control.
  virtual bool OnInit() { return UpdateData(false); }
  // Return true when the command was handled.
  virtual bool OnCommand(int id, int code);
  virtual void OnOK();
  virtual void OnCancel();
  virtual LRESULT OnNotify(NMHDR& header);
  virtual void OnTimer(UINT_PTR id) { (void)id; }
  // Return true when the window was painted.
  virtual bool OnPaint() { return false; }
  // Every other message; return true and set result when handled.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Lists the form's fields in their exchange order.
  virtual void DoDataExchange(CDataExchange& dx) { (void)dx; }

 private:
  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  UINT m_templateId;
  HWND m_parent;
  HWND m_hwnd = nullptr;
  bool m_modal = false;
  bool m_ended = false;
  INT_PTR m_result = IDCANCEL;
};

// Delivers the messages already waiting for this thread; tests use it to let
// posted messages and timers reach a modeless dialog.
void PumpWaitingMessages();
