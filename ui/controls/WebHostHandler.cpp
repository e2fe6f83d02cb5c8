/*
 * Listens for finished navigations of an embedded browser and makes itself the UI handler of each
 * document loaded, so that the document asks it for border and scroll bar flags. Connect
 * subscribes to the browser's events, Invoke picks out the completed navigations,
 * InstallOnDocumentOf registers with the document, and GetHostInfo answers from the current
 * settings. A changed setting therefore reaches only documents that ask afterwards. Both COM faces
 * share one reference count, which does not control the object's lifetime.
 */
#include "ui/controls/WebHostHandler.h"

#include <exdispid.h>
#include <ocidl.h>

namespace {
// Releases a COM pointer when the step that asked for it ends.
template <typename Interface>
class Held {
 public:
  Held() = default;
  ~Held() {
    // The pointer is still null when the call that should have filled it failed.
    if (m_pointer) m_pointer->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Interface* get() const { return m_pointer; }
  Interface* operator->() const { return m_pointer; }
  // out() suits QueryInterface and address() suits calls with a typed result. Both expose the
  // pointer without releasing what it holds, so fill a holder only once.
  void** out() { return reinterpret_cast<void**>(&m_pointer); }
  Interface** address() { return &m_pointer; }

 private:
  Interface* m_pointer = nullptr;
};
}  // namespace

// Does nothing when the owner has already disconnected, since m_browser is null by then.
CWebHostHandler::~CWebHostHandler() { Disconnect(); }

bool CWebHostHandler::Connect(IWebBrowser2* browser) {
  // The old connection goes first because there is room for one browser and one cookie. If the new
  // connection fails, the handler therefore ends up connected to nothing.
  Disconnect();
  if (!browser) return true;
  Held<IConnectionPointContainer> container;
  if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer, container.out())) ||
      !container.get())
    return false;
  Held<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.address())) ||
      !point.get())
    return false;
  DWORD cookie = 0;
  // Both base interfaces derive from IUnknown, so the cast is needed to say which one is passed.
  // The cookie returned is what Unadvise later needs to end this connection.
  if (FAILED(point->Advise(static_cast<IDispatch*>(this), &cookie))) return false;
  // The browser is stored only after Advise succeeded, so a non-null m_browser means that m_cookie
  // is valid.
  browser->AddRef();
  m_browser = browser;
  m_cookie = cookie;
  return true;
}

void CWebHostHandler::Disconnect() {
  if (!m_browser) return;
  Held<IConnectionPointContainer> container;
  Held<IConnectionPoint> point;
  if (SUCCEEDED(m_browser->QueryInterface(IID_IConnectionPointContainer, container.out())) &&
      container.get() &&
      SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.address())) &&
      point.get())
    point->Unadvise(m_cookie);
  // The reference is given back and the state cleared even if the connection point could not be
  // reached, so a second call finds nothing to do.
  m_browser->Release();
  m_browser = nullptr;
  m_cookie = 0;
}

HRESULT STDMETHODCALLTYPE CWebHostHandler::QueryInterface(REFIID id, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The event interface is a dispinterface, called through IDispatch::Invoke, so the IDispatch
  // face answers for it. IUnknown is answered with the other face each time, because COM compares
  // IUnknown pointers to tell whether two interfaces belong to one object.
  if (IsEqualIID(id, DIID_DWebBrowserEvents2) || IsEqualIID(id, IID_IDispatch))
    *object = static_cast<IDispatch*>(this);
  else if (IsEqualIID(id, IID_IDocHostUIHandler) || IsEqualIID(id, IID_IUnknown))
    *object = static_cast<IDocHostUIHandler*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE CWebHostHandler::AddRef() {
  // The count starts at 0: it covers COM holders only, not the owning window.
  return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

// The owner frees the storage; the count only tells how many holders are left.
ULONG STDMETHODCALLTYPE CWebHostHandler::Release() {
  return static_cast<ULONG>(InterlockedDecrement(&m_references));
}

HRESULT STDMETHODCALLTYPE CWebHostHandler::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWebHostHandler::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWebHostHandler::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWebHostHandler::Invoke(DISPID member, REFIID, LCID, WORD,
                                                  DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                                  UINT*) {
  if (!params) return E_INVALIDARG;
  // Other events are accepted and ignored.
  if (member != DISPID_NAVIGATECOMPLETE2) return S_OK;
  // The event carries the browser and the address. In reversed order the address is at index 0 and
  // the browser at index 1, which is cArgs - 1 for two arguments.
  if (params->cArgs < 2 || !params->rgvarg) return E_INVALIDARG;
  // Event arguments arrive last first: the finished browser or frame is the last one.
  const VARIANT& frame = params->rgvarg[params->cArgs - 1];
  IUnknown* object = nullptr;
  // The pointer is borrowed from the event's arguments, so it is not released here. Any other
  // variant type, or a null pointer, ends in E_INVALIDARG.
  if (V_VT(&frame) == VT_DISPATCH) object = V_DISPATCH(&frame);
  if (V_VT(&frame) == VT_UNKNOWN) object = V_UNKNOWN(&frame);
  if (!object) return E_INVALIDARG;
  InstallOnDocumentOf(object);
  return S_OK;
}

// Every document (the page and each of its frames) asks its own UI handler.
// A step that fails ends the set-up quietly: the browser keeps its defaults.
void CWebHostHandler::InstallOnDocumentOf(IUnknown* frame) {
  Held<IWebBrowser2> browser;
  // For a frame's event this is the frame's own browser object, so the document fetched next is
  // the frame's and not the top page's.
  if (FAILED(frame->QueryInterface(IID_IWebBrowser2, browser.out())) || !browser.get()) return;
  Held<IDispatch> document;
  if (FAILED(browser->get_Document(document.address())) || !document.get()) return;
  Held<ICustomDoc> custom;
  // A document that does not offer ICustomDoc is left without this handler.
  if (FAILED(document->QueryInterface(__uuidof(ICustomDoc), custom.out())) || !custom.get())
    return;
  custom->SetUIHandler(static_cast<IDocHostUIHandler*>(this));
}

HRESULT STDMETHODCALLTYPE CWebHostHandler::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_INVALIDARG;
  // The flags are added with OR, so those already set in the structure stay.
  if (m_border == 0) info->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
  if (m_scrollBars == 0) info->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CWebHostHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::ShowUI(DWORD, IOleInPlaceActiveObject*,
                                                  IOleCommandTarget*, IOleInPlaceFrame*,
                                                  IOleInPlaceUIWindow*) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::HideUI() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebHostHandler::UpdateUI() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebHostHandler::EnableModeless(BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebHostHandler::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebHostHandler::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebHostHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  // The out pointer is cleared although the call is declined, so the caller never reads an unset
  // value; the methods below do the same.
  if (key) *key = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::GetDropTarget(IDropTarget*, IDropTarget** target) {
  if (target) *target = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::GetExternal(IDispatch** external) {
  if (external) *external = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR* out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebHostHandler::FilterDataObject(IDataObject*, IDataObject** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
