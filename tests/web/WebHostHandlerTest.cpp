/*
 * Drives CWebHostHandler through its COM interfaces without a real browser window. FakeBrowser
 * takes the browser's part: the handler connects to it for events, or is sent an event directly
 * and then installs itself on the fake's document. References are checked from both sides, with
 * References() for what others hold on the handler and the fake's counts for what the handler
 * holds on browser and document. The table-driven tests create a new handler for each case, so
 * each starts from a count of 0.
 */
#include <windows.h>
#include <exdispid.h>
#include <mshtmhst.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FakeBrowser.h"
#include "ui/controls/WebHostHandler.h"

namespace {

// Lets unique_ptr end a fake through FakeBrowserFree, which also gives back the sink and UI
// handler that the fake still holds.
struct FakeDeleter {
  void operator()(FakeBrowser* fake) const { FakeBrowserFree(fake); }
};
using Fake = std::unique_ptr<FakeBrowser, FakeDeleter>;
// The refusals are bits and may be combined.
Fake MakeFake(int refusals = FAKE_REFUSES_NOTHING) { return Fake(FakeBrowserNew(refusals)); }

// The handler has an IUnknown in each of its two interfaces, so a cast straight to IUnknown would
// be ambiguous. The detour through an interface picks one, and the two addresses differ, which
// lets the tests tell the faces apart.
IUnknown* DispatchFace(CWebHostHandler& handler) {
  return static_cast<IDispatch*>(&handler);
}
IUnknown* HandlerFace(CWebHostHandler& handler) {
  return static_cast<IDocHostUIHandler*>(&handler);
}

// Sends an event to the handler's dispatch face with the arguments given in
// their declared order (they travel last first, as the browser sends them).
HRESULT SendEvent(CWebHostHandler& handler, DISPID event, std::vector<VARIANT> arguments) {
  // Frame and number given in that order become number, frame in the array. The vector lives until
  // Invoke has returned, which is as long as params may point into it.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return static_cast<IDispatch&>(handler).Invoke(event, IID_NULL, LOCALE_USER_DEFAULT,
                                                  DISPATCH_METHOD, &params, nullptr, nullptr,
                                                  nullptr);
}

// The object is borrowed: no reference is added and nothing clears the variant later. The fake's
// count thus stays at 0 unless the handler itself takes something.
VARIANT Object(IDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_DISPATCH;
  V_DISPATCH(&value) = object;
  return value;
}

// Serves as a filler for the later arguments, and as a first argument that is not an object.
VARIANT Number(int number) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_I4;
  V_I4(&value) = number;
  return value;
}

}  // namespace

TEST(WebHostHandler, AnswersForItsTwoFacesAndRefusesOthers) {
  enum Face { kDispatch, kUIHandler, kRefused };
  struct Case {
    const char* name;
    const IID& id;
    Face face;
  };
  const Case cases[] = {
      {"browser events", DIID_DWebBrowserEvents2, kDispatch},
      {"plain dispatch", IID_IDispatch, kDispatch},
      {"document UI handler", IID_IDocHostUIHandler, kUIHandler},
      {"unknown", IID_IUnknown, kUIHandler},
      {"web browser", IID_IWebBrowser2, kRefused},
      {"client site", IID_IOleClientSite, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWebHostHandler handler;
    // A value that is not null, so that a refused query passes only if it really writes null. The
    // address is never followed.
    void* object = reinterpret_cast<void*>(1);
    HRESULT result = DispatchFace(handler)->QueryInterface(c.id, &object);
    if (c.face == kRefused) {
      EXPECT_EQ(result, E_NOINTERFACE);
      EXPECT_EQ(object, nullptr);
      EXPECT_EQ(handler.References(), 0u) << "a refused query adds no reference";
      continue;
    }
    EXPECT_EQ(result, S_OK);
    // The plain IUnknown is expected to be the UI handler face, whichever face is asked.
    EXPECT_EQ(object, c.face == kDispatch ? static_cast<void*>(DispatchFace(handler))
                                          : static_cast<void*>(HandlerFace(handler)));
    EXPECT_EQ(handler.References(), 1u);
    // Either face leads back to the same object.
    void* again = nullptr;
    // The same question put to the other face must give the identical address, as COM identity
    // requires, and adds a second reference.
    EXPECT_EQ(HandlerFace(handler)->QueryInterface(c.id, &again), S_OK);
    EXPECT_EQ(again, object);
    EXPECT_EQ(handler.References(), 2u);
  }
}

// Shows that the count is kept but does not govern the object's life: here the handler is a local
// variable, and it must go on working after its count has gone to 0 and up again.
TEST(WebHostHandler, CountsReferencesAndAZeroCountFreesNothing) {
  CWebHostHandler handler;
  IUnknown* face = HandlerFace(handler);
  EXPECT_EQ(face->AddRef(), 1u);
  EXPECT_EQ(DispatchFace(handler)->AddRef(), 2u) << "both faces share one count";
  EXPECT_EQ(face->Release(), 1u);
  EXPECT_EQ(face->Release(), 0u);
  // The storage belongs to its owner: the object still answers at 0.
  void* object = nullptr;
  // A successful query at 0 counts up to 1 as usual; the Release at the end gives that reference
  // back.
  EXPECT_EQ(face->QueryInterface(IID_IDispatch, &object), S_OK);
  EXPECT_EQ(handler.References(), 1u);
  face->Release();
}

TEST(WebHostHandler, ConnectsToOneBrowserAtATime) {
  Fake first = MakeFake();
  Fake second = MakeFake();
  CWebHostHandler handler;

  // The fake counts its container and connection point on the browser too. The 1 expected below
  // therefore also proves that the handler gave those two back and kept only the browser.
  ASSERT_TRUE(handler.Connect(FakeBrowserInterface(first.get())));
  EXPECT_TRUE(handler.IsConnected());
  EXPECT_EQ(FakeBrowserSink(first.get()), DispatchFace(handler)) << "the events reach the sink";
  EXPECT_EQ(FakeBrowserReferences(first.get()), 1) << "the handler keeps the browser";
  // This one reference is the one the fake got when it asked the sink for the event interface.
  EXPECT_EQ(handler.References(), 1u) << "the connection point keeps the sink";

  // Connects again without disconnecting first; the handler has to leave the first browser by
  // itself.
  ASSERT_TRUE(handler.Connect(FakeBrowserInterface(second.get())));
  EXPECT_EQ(FakeBrowserUnadvises(first.get()), 1) << "the old connection is given up";
  EXPECT_EQ(FakeBrowserSink(first.get()), nullptr);
  EXPECT_EQ(FakeBrowserReferences(first.get()), 0) << "and the old browser released";
  EXPECT_EQ(FakeBrowserSink(second.get()), DispatchFace(handler));
  EXPECT_EQ(FakeBrowserReferences(second.get()), 1);

  EXPECT_TRUE(handler.Connect(nullptr)) << "no browser only disconnects";
  EXPECT_FALSE(handler.IsConnected());
  EXPECT_EQ(FakeBrowserUnadvises(second.get()), 1);
  EXPECT_EQ(FakeBrowserReferences(second.get()), 0);
  EXPECT_EQ(handler.References(), 0u);
}

TEST(WebHostHandler, ABrowserWithoutEventsIsNotKept) {
  // The browser itself answers, but its query for a connection point container fails, so the
  // connection breaks off at its first step.
  Fake fake = MakeFake(FAKE_REFUSES_EVENTS);
  CWebHostHandler handler;
  EXPECT_FALSE(handler.Connect(FakeBrowserInterface(fake.get())));
  EXPECT_FALSE(handler.IsConnected());
  EXPECT_EQ(FakeBrowserReferences(fake.get()), 0);
}

TEST(WebHostHandler, DestroyingAConnectedHandlerLeavesTheBrowser) {
  Fake fake = MakeFake();
  {
    // The inner block ends the handler before the fake, which can then still be asked what is left
    // of the connection.
    CWebHostHandler handler;
    ASSERT_TRUE(handler.Connect(FakeBrowserInterface(fake.get())));
  }
  EXPECT_EQ(FakeBrowserSink(fake.get()), nullptr) << "no event may reach a freed handler";
  EXPECT_EQ(FakeBrowserReferences(fake.get()), 0);
}

// Sends one event per case and looks at the result, at the document's UI handler slot and at all
// counts. A malformed call must give E_INVALIDARG; a well-formed event whose frame lacks something
// the handler needs is S_OK with nothing installed.
TEST(WebHostHandler, NavigateCompleteInstallsTheUIHandlerOnThatDocument) {
  struct Case {
    const char* name;
    int refusals;
    DISPID event;
    // When false, Invoke gets a null DISPPARAMS, and the two fields that follow play no part.
    bool withArguments;
    int argumentCount;  // the frame first, then numbers
    bool frameIsObject;
    HRESULT expected;
    bool installed;
  };
  // The case of another event without an argument block expects E_INVALIDARG, not the S_OK of an
  // ignored event: the block is checked before the event's identifier.
  const Case cases[] = {
      {"navigate complete", FAKE_REFUSES_NOTHING, DISPID_NAVIGATECOMPLETE2, true, 2, true, S_OK, true},
      {"another event is ignored", FAKE_REFUSES_NOTHING, DISPID_BEFORENAVIGATE2, true, 7, true, S_OK, false},
      {"document complete is not navigate complete", FAKE_REFUSES_NOTHING,
       DISPID_DOCUMENTCOMPLETE, true, 2, true, S_OK, false},
      {"no argument block", FAKE_REFUSES_NOTHING, DISPID_NAVIGATECOMPLETE2, false, 0, true,
       E_INVALIDARG, false},
      {"no argument block, other event", FAKE_REFUSES_NOTHING, DISPID_BEFORENAVIGATE2, false, 0,
       true, E_INVALIDARG, false},
      {"one argument only", FAKE_REFUSES_NOTHING, DISPID_NAVIGATECOMPLETE2, true, 1, true,
       E_INVALIDARG, false},
      {"first argument no object", FAKE_REFUSES_NOTHING, DISPID_NAVIGATECOMPLETE2, true, 2, false,
       E_INVALIDARG, false},
      {"object is no browser", FAKE_REFUSES_BROWSER, DISPID_NAVIGATECOMPLETE2, true, 2, true, S_OK,
       false},
      {"browser without document", FAKE_REFUSES_DOCUMENT, DISPID_NAVIGATECOMPLETE2, true, 2, true,
       S_OK, false},
      {"document without UI handler slot", FAKE_REFUSES_CUSTOM_DOC, DISPID_NAVIGATECOMPLETE2, true,
       2, true, S_OK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fake fake = MakeFake(c.refusals);
    CWebHostHandler handler;
    HRESULT result;
    if (!c.withArguments) {
      result = static_cast<IDispatch&>(handler).Invoke(c.event, IID_NULL, LOCALE_USER_DEFAULT,
                                                        DISPATCH_METHOD, nullptr, nullptr,
                                                        nullptr, nullptr);
    } else {
      std::vector<VARIANT> arguments;
      // The frame always comes first in declared order; SendEvent turns the order round.
      arguments.push_back(c.frameIsObject ? Object(FakeBrowserDispatch(fake.get())) : Number(7));
      // Fills up with numbers from 1: a count of 7 gives the frame and 1 to 6, a count of 1 the
      // frame alone.
      for (int i = 1; i < c.argumentCount; ++i) arguments.push_back(Number(i));
      result = SendEvent(handler, c.event, arguments);
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(FakeDocumentUIHandler(fake.get()), c.installed ? HandlerFace(handler) : nullptr);
    // The 1 is the reference the document took in SetUIHandler. The handler was never connected,
    // so no event sink adds to it.
    EXPECT_EQ(handler.References(), c.installed ? 1u : 0u) << "held by the document only";
    // On the way to the slot the handler takes a browser, a document and its ICustomDoc, each
    // counted by the fake; a forgotten Release on any way out leaves a count above 0.
    EXPECT_EQ(FakeBrowserReferences(fake.get()), 0) << "every step gives back what it took";
    EXPECT_EQ(FakeDocumentReferences(fake.get()), 0);
  }
}

// One handler serves several documents at once, and a frame that navigates again gets it again. No
// Connect is needed, as the events are sent straight to the dispatch face.
TEST(WebHostHandler, EveryFrameThatCompletesGetsTheHandler) {
  Fake page = MakeFake();
  Fake frame = MakeFake();
  CWebHostHandler handler;
  for (FakeBrowser* completed : {page.get(), frame.get(), frame.get()}) {
    std::vector<VARIANT> arguments = {Object(FakeBrowserDispatch(completed)), Number(0)};
    EXPECT_EQ(SendEvent(handler, DISPID_NAVIGATECOMPLETE2, arguments), S_OK);
  }
  EXPECT_EQ(FakeDocumentHandlerInstalls(page.get()), 1);
  // The second completion in the same frame installs anew, even though the slot already holds this
  // handler.
  EXPECT_EQ(FakeDocumentHandlerInstalls(frame.get()), 2);
  EXPECT_EQ(FakeDocumentUIHandler(frame.get()), HandlerFace(handler));
}

TEST(WebHostHandler, HostInformationTakesBorderAndScrollBarsAwayOnRequest) {
  struct Case {
    const char* name;
    // 0 or 1 is passed to the setter; -1 leaves the setter uncalled and so tests the value set by
    // construction.
    int border;
    int scrollBars;
    DWORD added;
  };
  const Case cases[] = {
      {"as constructed", -1, -1, 0},
      {"both kept", 1, 1, 0},
      {"no border", 0, 1, DOCHOSTUIFLAG_NO3DBORDER},
      {"no scroll bars", 1, 0, DOCHOSTUIFLAG_SCROLL_NO},
      {"neither (the advertisement panel)", 0, 0,
       DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO},
  };
  // Flags already present when the handler is asked. They share no bit with the two that may be
  // added, so a handler that assigned instead of adding would be noticed.
  const DWORD browserFlags = DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_DISABLE_HELP_MENU;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWebHostHandler handler;
    if (c.border >= 0) handler.SetBorder(c.border);
    if (c.scrollBars >= 0) handler.SetScrollBars(c.scrollBars);
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof(info);
    info.dwFlags = browserFlags;
    // Set beforehand, because the handler must leave this field as it finds it.
    info.dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    EXPECT_EQ(static_cast<IDocHostUIHandler&>(handler).GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, browserFlags | c.added) << "the browser's own flags stay";
    EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT));
  }
  CWebHostHandler handler;
  EXPECT_EQ(static_cast<IDocHostUIHandler&>(handler).GetHostInfo(nullptr), E_INVALIDARG);
}

// E_NOTIMPL leaves the request to the browser's own behaviour. The output pointers start as 1, an
// address that is never followed, so that the null checks at the end prove they were cleared.
TEST(WebHostHandler, LeavesEveryOtherDocumentRequestToTheBrowser) {
  CWebHostHandler handler;
  IDocHostUIHandler& ui = handler;
  IDispatch& events = handler;
  POINT at = {0, 0};
  IDispatch* external = reinterpret_cast<IDispatch*>(1);
  LPWSTR translated = reinterpret_cast<LPWSTR>(1);
  wchar_t address[] = L"http://example.invalid/";
  ITypeInfo* type = reinterpret_cast<ITypeInfo*>(1);
  // All the calls are made while this array is being filled, in the order written; the outputs are
  // compared only afterwards.
  const std::pair<const char*, HRESULT> results[] = {
      {"context menu", ui.ShowContextMenu(0, &at, nullptr, nullptr)},
      {"show UI", ui.ShowUI(0, nullptr, nullptr, nullptr, nullptr)},
      {"accelerator", ui.TranslateAccelerator(nullptr, nullptr, 0)},
      {"external object", ui.GetExternal(&external)},
      {"URL translation", ui.TranslateUrl(0, address, &translated)},
      {"type information", events.GetTypeInfo(0, 0, &type)},
      {"name lookup", events.GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr)},
  };
  for (const auto& [name, result] : results) EXPECT_EQ(result, E_NOTIMPL) << name;
  EXPECT_EQ(external, nullptr);
  EXPECT_EQ(translated, nullptr);
  EXPECT_EQ(type, nullptr);
}
