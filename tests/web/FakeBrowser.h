#pragma once
// A browser and its document that do only what the web host handler asks of
// them, and count it: the event connection point, the document, and the
// document's UI handler slot. Written in C so that only the few methods the
// handler calls need a body.
#include <windows.h>
#include <exdisp.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FakeBrowser FakeBrowser;

typedef enum FakeRefusal {
  FAKE_REFUSES_NOTHING = 0,
  FAKE_REFUSES_EVENTS = 1,      /* no connection point container */
  FAKE_REFUSES_DOCUMENT = 2,    /* get_Document fails */
  FAKE_REFUSES_CUSTOM_DOC = 4,  /* the document has no UI handler slot */
  FAKE_REFUSES_BROWSER = 8      /* the object is no browser at all */
} FakeRefusal;

FakeBrowser* FakeBrowserNew(int refusals);
void FakeBrowserFree(FakeBrowser* fake);

/* The browser's interfaces; no reference is added. */
IWebBrowser2* FakeBrowserInterface(FakeBrowser* fake);
IDispatch* FakeBrowserDispatch(FakeBrowser* fake);

/* References the handler (or anyone) holds on the browser and on the document. */
LONG FakeBrowserReferences(const FakeBrowser* fake);
LONG FakeDocumentReferences(const FakeBrowser* fake);
/* The sink advised on the event connection point now, and how often. */
IUnknown* FakeBrowserSink(const FakeBrowser* fake);
int FakeBrowserAdvises(const FakeBrowser* fake);
int FakeBrowserUnadvises(const FakeBrowser* fake);
/* What was installed as the document's UI handler (held by the document). */
IUnknown* FakeDocumentUIHandler(const FakeBrowser* fake);
int FakeDocumentHandlerInstalls(const FakeBrowser* fake);

#ifdef __cplusplus
}
#endif
