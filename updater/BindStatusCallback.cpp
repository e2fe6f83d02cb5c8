#include "updater/BindStatusCallback.h"

#include "update/UpdateRules.h"

STDMETHODIMP CBindStatusCallback::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback)) {
    *object = static_cast<IBindStatusCallback*>(this);
    return S_OK;
  }
  if (IsEqualIID(riid, IID_IHttpNegotiate)) {
    *object = static_cast<IHttpNegotiate*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP CBindStatusCallback::OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                             LPCWSTR statusText) {
  (void)statusCode;
  (void)statusText;
  m_total = progressMax;
  int percent = ProgressPercent(progress, progressMax);
  if (percent != m_percent) PostMessageW(m_dialog, kProgressMessage, static_cast<WPARAM>(percent), 0);
  m_percent = percent;
  return S_OK;
}

STDMETHODIMP CBindStatusCallback::BeginningTransaction(LPCWSTR, LPCWSTR, DWORD,
                                                       LPWSTR* additionalHeaders) {
  if (additionalHeaders) *additionalHeaders = nullptr;
  return S_OK;
}

STDMETHODIMP CBindStatusCallback::OnResponse(DWORD responseCode, LPCWSTR, LPCWSTR,
                                             LPWSTR* additionalHeaders) {
  if (additionalHeaders) *additionalHeaders = nullptr;
  m_responseCode = responseCode;
  return S_OK;
}
