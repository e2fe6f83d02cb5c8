#pragma once
// The small COM object that makes an embedded browser show its page without
// border and scroll bars. One face is the browser's event sink (it hears of
// every finished navigation, frames included); the other is the document's
// UI handler, asked by each document for its host flags.
//
// Its storage belongs to the window that owns it: the reference count is
// kept as COM asks, but a count of 0 frees nothing. The owner disconnects it
// (Connect(nullptr)) before the browser and the handler go.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>

class CWebHostHandler : public IDispatch, public IDocHostUIHandler {
 public:
  CWebHostHandler() = default;
  virtual ~CWebHostHandler();
  CWebHostHandler(const CWebHostHandler&) = delete;
  CWebHostHandler& operator=(const CWebHostHandler&) = delete;

  // 0 adds the host flag that switches the border (or the scroll bars) off.
  void SetBorder(int on) { m_border = on; }
  void SetScrollBars(int on) { m_scrollBars = on; }

  // Listens to the browser's events from now on, after leaving the browser it
  // listened to before. nullptr only disconnects. False when the browser
  // offers no event connection (it is then not kept).
  bool Connect(IWebBrowser2* browser);
  bool IsConnected() const { return m_browser != nullptr; }
  ULONG References() const { return static_cast<ULONG>(m_references); }

  // IUnknown, shared by both faces.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: the event sink.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

  // IDocHostUIHandler: only the host information is ours; for everything
  // else the browser keeps its own behaviour.
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override;
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                   IOleInPlaceFrame*, IOleInPlaceUIWindow*) override;
  HRESULT STDMETHODCALLTYPE HideUI() override;
  HRESULT STDMETHODCALLTYPE UpdateUI() override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR*, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override;
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch**) override;
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR*) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject**) override;

 private:
  void Disconnect();
  void InstallOnDocumentOf(IUnknown* frame);

  LONG m_references = 0;
  IWebBrowser2* m_browser = nullptr;  // owned reference while connected
  DWORD m_cookie = 0;
  int m_border = 1;
  int m_scrollBars = 1;
};
