#include "updater/BindStatusCallback.h"

#include "update/UpdateRules.h"

HRESULT CBindStatusCallback::OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                        LPCWSTR statusText) {
  (void)statusCode;
  (void)statusText;
  int percent = ProgressPercent(progress, progressMax);
  // One report per step of the bar is enough: a fast link reads many pieces.
  if (percent != m_percent)
    PostMessageW(m_dialog, kProgressMessage, static_cast<WPARAM>(percent), 0);
  m_percent = percent;
  return S_OK;
}
