#pragma once
// Progress sink of one download: lives on the stack of the download and is
// not reference counted. The download runs on a worker thread, so reports
// reach the dialog as posted messages (kProgressMessage, percent in wParam).
#include <windows.h>
#include <urlmon.h>

#include <cstdint>

constexpr UINT kProgressMessage = WM_APP + 1;

class CBindStatusCallback : public IBindStatusCallback, public IHttpNegotiate {
 public:
  explicit CBindStatusCallback(HWND dialog) : m_dialog(dialog) {}
  virtual ~CBindStatusCallback() = default;

  // The size the server announced in the last report, 0 when unknown.
  std::uint32_t AnnouncedTotal() const { return m_total; }
  // The HTTP status of the answer, 0 when none came.
  DWORD ResponseCode() const { return m_responseCode; }

  STDMETHOD(QueryInterface)(REFIID riid, void** object) override;
  STDMETHOD_(ULONG, AddRef)() override { return 0; }
  STDMETHOD_(ULONG, Release)() override { return 0; }
  STDMETHOD(OnStartBinding)(DWORD, IBinding*) override { return E_NOTIMPL; }
  STDMETHOD(GetPriority)(LONG*) override { return E_NOTIMPL; }
  STDMETHOD(OnLowResource)(DWORD) override { return E_NOTIMPL; }
  STDMETHOD(OnProgress)(ULONG progress, ULONG progressMax, ULONG statusCode,
                        LPCWSTR statusText) override;
  STDMETHOD(OnStopBinding)(HRESULT, LPCWSTR) override { return E_NOTIMPL; }
  STDMETHOD(GetBindInfo)(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
  STDMETHOD(OnDataAvailable)(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(OnObjectAvailable)(REFIID, IUnknown*) override { return E_NOTIMPL; }

  // The download reports an error page as a success; its status is kept here.
  STDMETHOD(BeginningTransaction)(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additionalHeaders) override;
  STDMETHOD(OnResponse)(DWORD responseCode, LPCWSTR, LPCWSTR, LPWSTR* additionalHeaders) override;

 private:
  HWND m_dialog;
  int m_percent = -1;
  std::uint32_t m_total = 0;
  DWORD m_responseCode = 0;
};
