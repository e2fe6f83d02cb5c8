/*
 * Swaps a dialog's placeholder control for an ATL host window that runs the system web browser,
 * and keeps the browser's automation pointer for later calls. The ATL entry points are looked up
 * once per process and shared by all instances. CreateInPlaceOf has to succeed before Navigate or
 * Automation have a browser to work with; until then the pointer is null and Navigate returns at
 * once.
 */
#include "ui/controls/WebBrowser2.h"

#include <exdisp.h>
#include <ole2.h>

namespace {
// The web browser control's class, hosted by ATL's AtlAxWin window class.
constexpr const wchar_t* kBrowserClassId = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";

using AtlAxWinInitProc = BOOL(WINAPI*)();
using AtlAxGetControlProc = HRESULT(WINAPI*)(HWND, IUnknown**);

struct AtlHost {
  AtlAxGetControlProc getControl = nullptr;
  bool ready = false;
};

// atl.dll stays loaded for the rest of the process once a browser was asked for.
const AtlHost& Host() {
  // The initialiser of a local static runs once, so a failed load is remembered too and not tried
  // again.
  static AtlHost host = [] {
    AtlHost loaded;
    HMODULE atl = LoadLibraryW(L"atl.dll");
    if (!atl) return loaded;
    auto init = reinterpret_cast<AtlAxWinInitProc>(
        reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit")));
    loaded.getControl = reinterpret_cast<AtlAxGetControlProc>(
        reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
    // init() runs only when both entry points were found, so ready also means that getControl can
    // be called.
    loaded.ready = init && loaded.getControl && init();
    return loaded;
  }();
  return host;
}
}  // namespace

CWebBrowser2::~CWebBrowser2() {
  // The browser reference has to go before OLE is closed on this thread.
  if (m_browser) m_browser->Release();
  // Balances only an OleInitialize that succeeded here; S_FALSE (already started) counts as
  // success and needs this call as well.
  if (m_oleStarted) OleUninitialize();
}

bool CWebBrowser2::CreateInPlaceOf(HWND placeholder) {
  m_window = placeholder;
  if (!placeholder || m_browser) return m_browser != nullptr;
  // Hosting needs OLE on this thread; start-up may already have started it.
  if (!m_oleStarted) m_oleStarted = SUCCEEDED(OleInitialize(nullptr));
  const AtlHost& host = Host();
  if (!host.ready) return false;
  HWND parent = GetParent(placeholder);
  RECT place;
  GetWindowRect(placeholder, &place);
  // GetWindowRect gives screen coordinates, while a child window is placed in its parent's client
  // coordinates. The RECT is converted as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  int id = GetDlgCtrlID(placeholder);
  DWORD visible = GetWindowLongW(placeholder, GWL_STYLE) & WS_VISIBLE;
  HWND window = CreateWindowExW(0, L"AtlAxWin", kBrowserClassId,
                                WS_CHILD | WS_CLIPSIBLINGS | visible, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return false;
  IUnknown* control = nullptr;
  IWebBrowser2* browser = nullptr;
  if (SUCCEEDED(host.getControl(window, &control)) && control) {
    // The result needs no check of its own: on failure browser stays null, and the test below
    // destroys the new window and leaves the placeholder in place.
    control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    control->Release();
  }
  if (!browser) {
    DestroyWindow(window);
    return false;
  }
  // Puts the new window right behind the placeholder in the Z order, which is also the dialog's
  // tab order. This must come before the placeholder is destroyed.
  SetWindowPos(window, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  DestroyWindow(placeholder);
  m_window = window;
  // The reference from QueryInterface passes to the member; the destructor releases it.
  m_browser = browser;
  return true;
}

IWebBrowser2* CWebBrowser2::Automation() const {
  if (m_browser) m_browser->AddRef();
  return m_browser;
}

void CWebBrowser2::Navigate(const std::wstring& address) {
  if (!m_browser) return;
  BSTR url = SysAllocString(address.c_str());
  VARIANT empty;
  VariantInit(&empty);
  m_browser->Navigate(url, &empty, &empty, &empty, &empty);
  SysFreeString(url);
}
