#pragma once
// Progress sink of one download: lives on the stack of the download. The
// download runs on a worker thread, so reports reach the dialog as posted
// messages (kProgressMessage, percent in wParam).
#include <windows.h>

#include <cstdint>

constexpr UINT kProgressMessage = WM_APP + 1;

class CBindStatusCallback {
 public:
  explicit CBindStatusCallback(HWND dialog) : m_dialog(dialog) {}

  // Bytes so far and the total (0 when unknown). S_OK lets the download go on.
  HRESULT OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR statusText);

 private:
  HWND m_dialog;
  int m_percent = -1;
};
