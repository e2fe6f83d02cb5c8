/*
 * Plays a browser and its document as five COM interfaces embedded in one allocation. A client
 * goes from the browser to its connection point container, then to the point, where it advises a
 * sink; get_Document leads to the document and from there to the slot that takes a UI handler.
 * Each method finds the shared FakeBrowser back from the address of its own interface. Browser,
 * container and point count in browserRefs, the two document faces in documentRefs. These counts
 * are only recorded: zero frees nothing, and the storage lasts until FakeBrowserFree.
 */
#include "FakeBrowser.h"

#include <mshtmhst.h>
#include <ocidl.h>
#include <olectl.h>
#include <stddef.h>
#include <stdlib.h>

struct FakeBrowser {
  /* Each member sits at its own offset, and that offset is how OWNER tells from an interface
     pointer where the whole object begins. */
  IWebBrowser2 browser;
  IConnectionPointContainer container;
  IConnectionPoint point;
  IDispatch document;
  ICustomDoc custom;
  int refusals;
  /* Both counts start at 0, since the pointers handed out by the accessors at the end are not
     counted. A client that gives back all it took brings them to 0 again. */
  LONG browserRefs;
  LONG documentRefs;
  /* An owned reference, taken by the sink's QueryInterface in PointAdvise; NULL means that nobody
     is advised. */
  IDispatch* sink;
  /* Only grows, so the cookie of an ended connection does not match a later one: the first Advise
     hands out 1, the second 2. */
  DWORD nextCookie;
  DWORD cookie;
  int advises;
  int unadvises;
  /* An owned reference as well, exchanged in CustomSetUIHandler and given back at the latest in
     FakeBrowserFree. */
  IDocHostUIHandler* uiHandler;
  int installs;
};

/* The document's UI handler slot; its identifier is in no import library. */
static const IID kCustomDocId = {0x3050f3f0, 0x98b5, 0x11cf, {0xbb, 0x82, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x0b}};

/* The member must be the one the pointer was taken from. The casts hide a mismatch from the
   compiler, and the result would then be a wrong address. */
#define OWNER(pointer, member) \
  ((FakeBrowser*)((char*)(pointer) - offsetof(FakeBrowser, member)))

/* Shared by the browser and its container, so that a query for IUnknown on either gives the same
   address, as COM identity demands. */
static HRESULT Answer(FakeBrowser* fake, REFIID id, void** object) {
  *object = NULL;
  if (IsEqualIID(id, &IID_IUnknown) || IsEqualIID(id, &IID_IDispatch) ||
      IsEqualIID(id, &IID_IWebBrowser2) || IsEqualIID(id, &IID_IWebBrowser) ||
      IsEqualIID(id, &IID_IWebBrowserApp)) {
    /* A refused browser still answers for IUnknown and IDispatch. It can therefore travel as an
       event's frame argument and fails only when asked to be a browser. */
    if ((fake->refusals & FAKE_REFUSES_BROWSER) && !IsEqualIID(id, &IID_IUnknown) &&
        !IsEqualIID(id, &IID_IDispatch))
      return E_NOINTERFACE;
    *object = &fake->browser;
  } else if (IsEqualIID(id, &IID_IConnectionPointContainer)) {
    if (fake->refusals & FAKE_REFUSES_EVENTS) return E_NOINTERFACE;
    *object = &fake->container;
  } else {
    return E_NOINTERFACE;
  }
  /* Reached only when an interface was handed out; the refusals return earlier and leave the count
     as it was. */
  InterlockedIncrement(&fake->browserRefs);
  return S_OK;
}

/* ---- the browser ---- */
static HRESULT STDMETHODCALLTYPE BrowserQuery(IWebBrowser2* self, REFIID id, void** object) {
  return Answer(OWNER(self, browser), id, object);
}
static ULONG STDMETHODCALLTYPE BrowserAddRef(IWebBrowser2* self) {
  return (ULONG)InterlockedIncrement(&OWNER(self, browser)->browserRefs);
}
/* Going to 0 has no effect on the storage. One Release too many leaves a negative count, which
   FakeBrowserReferences shows. */
static ULONG STDMETHODCALLTYPE BrowserRelease(IWebBrowser2* self) {
  return (ULONG)InterlockedDecrement(&OWNER(self, browser)->browserRefs);
}
static HRESULT STDMETHODCALLTYPE BrowserDocument(IWebBrowser2* self, IDispatch** document) {
  FakeBrowser* fake = OWNER(self, browser);
  *document = NULL;
  /* The output is cleared before the refusal, so a failed call leaves NULL behind and no reference
     to give back. */
  if (fake->refusals & FAKE_REFUSES_DOCUMENT) return E_FAIL;
  *document = &fake->document;
  InterlockedIncrement(&fake->documentRefs);
  return S_OK;
}
/* Slots not named here are null, so calling another method of the interface crashes at once. A
   client that starts to use one needs a body for it here; the same goes for the other tables. */
static const IWebBrowser2Vtbl kBrowser = {
    .QueryInterface = BrowserQuery,
    .AddRef = BrowserAddRef,
    .Release = BrowserRelease,
    .get_Document = BrowserDocument,
};

/* ---- its connection point for the browser's events ---- */
static HRESULT STDMETHODCALLTYPE ContainerQuery(IConnectionPointContainer* self, REFIID id,
                                                void** object) {
  return Answer(OWNER(self, container), id, object);
}
static ULONG STDMETHODCALLTYPE ContainerAddRef(IConnectionPointContainer* self) {
  return (ULONG)InterlockedIncrement(&OWNER(self, container)->browserRefs);
}
static ULONG STDMETHODCALLTYPE ContainerRelease(IConnectionPointContainer* self) {
  return (ULONG)InterlockedDecrement(&OWNER(self, container)->browserRefs);
}
static HRESULT STDMETHODCALLTYPE ContainerFind(IConnectionPointContainer* self, REFIID id,
                                               IConnectionPoint** point) {
  FakeBrowser* fake = OWNER(self, container);
  *point = NULL;
  if (!IsEqualIID(id, &DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
  *point = &fake->point;
  /* The point has no count of its own: a reference to it left behind shows up as one on the
     browser. */
  InterlockedIncrement(&fake->browserRefs);
  return S_OK;
}
static const IConnectionPointContainerVtbl kContainer = {
    .QueryInterface = ContainerQuery,
    .AddRef = ContainerAddRef,
    .Release = ContainerRelease,
    .FindConnectionPoint = ContainerFind,
};

/* Does not go through Answer, because a connection point is a COM object of its own: its IUnknown
   is the point, not the browser. */
static HRESULT STDMETHODCALLTYPE PointQuery(IConnectionPoint* self, REFIID id, void** object) {
  FakeBrowser* fake = OWNER(self, point);
  *object = NULL;
  if (!IsEqualIID(id, &IID_IUnknown) && !IsEqualIID(id, &IID_IConnectionPoint))
    return E_NOINTERFACE;
  *object = self;
  InterlockedIncrement(&fake->browserRefs);
  return S_OK;
}
static ULONG STDMETHODCALLTYPE PointAddRef(IConnectionPoint* self) {
  return (ULONG)InterlockedIncrement(&OWNER(self, point)->browserRefs);
}
static ULONG STDMETHODCALLTYPE PointRelease(IConnectionPoint* self) {
  return (ULONG)InterlockedDecrement(&OWNER(self, point)->browserRefs);
}
static HRESULT STDMETHODCALLTYPE PointAdvise(IConnectionPoint* self, IUnknown* sink,
                                             DWORD* cookie) {
  FakeBrowser* fake = OWNER(self, point);
  IDispatch* events = NULL;
  /* One sink at a time; a second Advise without an Unadvise is refused and not counted. */
  if (fake->sink) return CONNECT_E_ADVISELIMIT;
  /* A real connection point asks the sink for the event interface it fires. */
  if (FAILED(sink->lpVtbl->QueryInterface(sink, &DIID_DWebBrowserEvents2, (void**)&events)))
    return CONNECT_E_CANNOTCONNECT;
  /* QueryInterface has already added the reference kept here, so no further AddRef follows. */
  fake->sink = events;
  fake->cookie = ++fake->nextCookie;
  *cookie = fake->cookie;
  fake->advises++;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE PointUnadvise(IConnectionPoint* self, DWORD cookie) {
  FakeBrowser* fake = OWNER(self, point);
  /* The cookie field keeps its value after a disconnect, so it is the sink test that refuses a
     second Unadvise with the same cookie. */
  if (!fake->sink || cookie != fake->cookie) return CONNECT_E_NOCONNECTION;
  fake->sink->lpVtbl->Release(fake->sink);
  fake->sink = NULL;
  fake->unadvises++;
  return S_OK;
}
static const IConnectionPointVtbl kPoint = {
    .QueryInterface = PointQuery,
    .AddRef = PointAddRef,
    .Release = PointRelease,
    .Advise = PointAdvise,
    .Unadvise = PointUnadvise,
};

/* ---- the document ---- */
static HRESULT DocumentAnswer(FakeBrowser* fake, REFIID id, void** object) {
  *object = NULL;
  /* Both document faces come through here and give the same IUnknown, the document's dispatch
     face. */
  if (IsEqualIID(id, &IID_IUnknown) || IsEqualIID(id, &IID_IDispatch)) {
    *object = &fake->document;
  } else if (IsEqualIID(id, &kCustomDocId)) {
    if (fake->refusals & FAKE_REFUSES_CUSTOM_DOC) return E_NOINTERFACE;
    *object = &fake->custom;
  } else {
    return E_NOINTERFACE;
  }
  InterlockedIncrement(&fake->documentRefs);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE DocumentQuery(IDispatch* self, REFIID id, void** object) {
  return DocumentAnswer(OWNER(self, document), id, object);
}
static ULONG STDMETHODCALLTYPE DocumentAddRef(IDispatch* self) {
  return (ULONG)InterlockedIncrement(&OWNER(self, document)->documentRefs);
}
static ULONG STDMETHODCALLTYPE DocumentRelease(IDispatch* self) {
  return (ULONG)InterlockedDecrement(&OWNER(self, document)->documentRefs);
}
static const IDispatchVtbl kDocument = {
    .QueryInterface = DocumentQuery,
    .AddRef = DocumentAddRef,
    .Release = DocumentRelease,
};

static HRESULT STDMETHODCALLTYPE CustomQuery(ICustomDoc* self, REFIID id, void** object) {
  return DocumentAnswer(OWNER(self, custom), id, object);
}
static ULONG STDMETHODCALLTYPE CustomAddRef(ICustomDoc* self) {
  return (ULONG)InterlockedIncrement(&OWNER(self, custom)->documentRefs);
}
static ULONG STDMETHODCALLTYPE CustomRelease(ICustomDoc* self) {
  return (ULONG)InterlockedDecrement(&OWNER(self, custom)->documentRefs);
}
static HRESULT STDMETHODCALLTYPE CustomSetUIHandler(ICustomDoc* self, IDocHostUIHandler* handler) {
  FakeBrowser* fake = OWNER(self, custom);
  /* The new handler is referenced before the old one is released; when both are the same object,
     its count never drops to 0 in between. NULL takes the handler out, and still counts as an
     install. */
  if (handler) handler->lpVtbl->AddRef(handler);
  if (fake->uiHandler) fake->uiHandler->lpVtbl->Release(fake->uiHandler);
  fake->uiHandler = handler;
  fake->installs++;
  return S_OK;
}
static const ICustomDocVtbl kCustom = {
    .QueryInterface = CustomQuery,
    .AddRef = CustomAddRef,
    .Release = CustomRelease,
    .SetUIHandler = CustomSetUIHandler,
};

FakeBrowser* FakeBrowserNew(int refusals) {
  /* The zeroed memory is the starting state: no sink, no UI handler, all counts 0. */
  FakeBrowser* fake = (FakeBrowser*)calloc(1, sizeof(FakeBrowser));
  if (!fake) return NULL;
  /* The casts only drop const, because lpVtbl points to a writable table; nothing here writes to
     one. */
  fake->browser.lpVtbl = (IWebBrowser2Vtbl*)&kBrowser;
  fake->container.lpVtbl = (IConnectionPointContainerVtbl*)&kContainer;
  fake->point.lpVtbl = (IConnectionPointVtbl*)&kPoint;
  fake->document.lpVtbl = (IDispatchVtbl*)&kDocument;
  fake->custom.lpVtbl = (ICustomDocVtbl*)&kCustom;
  fake->refusals = refusals;
  return fake;
}

/* Gives back what the browser and its document still hold, as their end would. */
void FakeBrowserFree(FakeBrowser* fake) {
  if (!fake) return;
  /* Released directly and not through PointUnadvise, and the counts are not examined. Interface
     pointers that a client still holds are dangling afterwards. */
  if (fake->sink) fake->sink->lpVtbl->Release(fake->sink);
  if (fake->uiHandler) fake->uiHandler->lpVtbl->Release(fake->uiHandler);
  free(fake);
}

IWebBrowser2* FakeBrowserInterface(FakeBrowser* fake) { return &fake->browser; }
/* IWebBrowser2 derives from IDispatch, so its table begins with the same slots and the address
   serves for both. */
IDispatch* FakeBrowserDispatch(FakeBrowser* fake) { return (IDispatch*)&fake->browser; }
LONG FakeBrowserReferences(const FakeBrowser* fake) { return fake->browserRefs; }
LONG FakeDocumentReferences(const FakeBrowser* fake) { return fake->documentRefs; }
/* The very pointer the sink gave for the event interface, without an added reference, so a test
   can compare addresses to see which face was advised. */
IUnknown* FakeBrowserSink(const FakeBrowser* fake) { return (IUnknown*)fake->sink; }
int FakeBrowserAdvises(const FakeBrowser* fake) { return fake->advises; }
int FakeBrowserUnadvises(const FakeBrowser* fake) { return fake->unadvises; }
IUnknown* FakeDocumentUIHandler(const FakeBrowser* fake) { return (IUnknown*)fake->uiHandler; }
int FakeDocumentHandlerInstalls(const FakeBrowser* fake) { return fake->installs; }
