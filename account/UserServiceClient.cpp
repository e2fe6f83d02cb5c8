/*
 * Asks the login service one question: Invoke turns the GBK texts into a UTF-8 SOAP request, Post
 * sends it through WinINet and collects the raw reply, and ReadRpcResult lets MSXML parse those
 * bytes and picks out the result. A failed exchange and an unusable reply both come back as the
 * text "error", with no exception or message. Invoke initialises COM on the calling thread first,
 * because the parser's document cannot be created without it.
 */
#include "account/UserServiceClient.h"

#include <windows.h>
#include <msxml2.h>
#include <oleauto.h>

#include <memory>

#include "account/SoapWriter.h"
#include "win/Http.h"
#include "win/Text.h"

namespace {

constexpr const char* kError = "error";
// Replies beyond this size are no login result; refused instead of read.
constexpr DWORD kLargestReply = 1 << 20;
constexpr DWORD kReplyPieceBytes = 4096;

// mingw's msxml2.h binds CLSID_DOMDocument to another class: name the ones meant.
const CLSID kDomDocument60 = {0x88d96a05, 0xf192, 0x11d4,
                              {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
const CLSID kDomDocument30 = {0xf5078f32, 0xc551, 0x11d3,
                              {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};
const IID kIidDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2,
                              {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// Gives back the one reference a ComPtr took over; unique_ptr does not call it for a null pointer.
template <typename T>
struct ComReleaser {
  void operator()(T* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComReleaser<T>>;

// Owns one BSTR. Copying is barred, since two owners would free the same string twice.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : m_value(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  ~Bstr() { SysFreeString(m_value); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return m_value; }
  // For calls that hand back a new string. Use it on an empty Bstr: a string already held would be
  // overwritten without being freed.
  BSTR* Out() { return &m_value; }
  // A null BSTR stands for the empty string and must not reach the constructor as a pointer.
  std::wstring Text() const { return m_value ? std::wstring(m_value, SysStringLen(m_value)) : L""; }

 private:
  BSTR m_value = nullptr;
};

// One POST of the message; false for any transport failure or a status other than 200.
bool Post(const std::wstring& endpoint, const std::wstring& soapAction, const std::string& body,
          std::string& reply) {
  std::optional<WebAddress> address = ParseWebAddress(endpoint);
  if (!address) return false;

  InternetHandle session = OpenInternetSession(L"Motavo");
  if (!session) return false;
  SetInternetTimeouts(session.Get(), kServiceConnectTimeoutMs, kServiceReplyTimeoutMs);
  InternetHandle connection = ConnectHttp(session.Get(), *address);
  if (!connection) return false;
  InternetHandle request =
      OpenHttpRequest(connection.Get(), L"POST", *address,
                      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                          INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI);
  if (!request) return false;
  SetInternetTimeouts(request.Get(), kServiceConnectTimeoutMs, kServiceReplyTimeoutMs);
  // SOAP 1.1 wants the action in quotes; Invoke makes it from the namespace followed by the
  // operation's name.
  std::wstring headers = L"Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + soapAction +
                         L"\"\r\n";
  if (!HttpSendRequestW(request.Get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                        const_cast<char*>(body.data()), static_cast<DWORD>(body.size())))
    return false;
  if (HttpStatus(request.Get()) != HTTP_STATUS_OK) return false;
  // A failed read keeps what arrived, as the end of the answer does.
  BodyEnd end = ReadHttpBody(request.Get(), kReplyPieceBytes, [&reply](const char* bytes, DWORD size) {
    reply.append(bytes, size);
    // The limit is 1048576 bytes. It is tested after the append, so the piece that crosses it is
    // still added before the reply is refused.
    return reply.size() <= kLargestReply;
  });
  // An empty body is a failure even with status 200, as there is nothing to parse.
  return end != BodyEnd::Refused && !reply.empty();
}

// Tries the 6.0 document first and takes 3.0 if that cannot be created; null when neither can.
ComPtr<IXMLDOMDocument2> CreateDocument() {
  for (const CLSID& clsid : {kDomDocument60, kDomDocument30}) {
    IXMLDOMDocument2* document = nullptr;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIidDomDocument2,
                                   reinterpret_cast<void**>(&document))))
      return ComPtr<IXMLDOMDocument2>(document);
  }
  return nullptr;
}

bool SetProperty(IXMLDOMDocument2& document, const wchar_t* name, const wchar_t* value) {
  Bstr property(name);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  // The variant owns this copy, and VariantClear frees it whether or not the property was
  // accepted.
  text.bstrVal = SysAllocString(value);
  HRESULT hr = document.setProperty(property.Get(), text);
  VariantClear(&text);
  return SUCCEEDED(hr);
}

// Loads the reply bytes as they came, so the parser honours their declared encoding.
bool LoadBytes(IXMLDOMDocument2& document, const std::string& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (!array) return false;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) {
    // The array does not belong to a variant yet, so it has to be destroyed by hand.
    SafeArrayDestroy(array);
    return false;
  }
  memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_UI1;
  // Now the variant owns the array: VariantClear destroys it, and a separate SafeArrayDestroy
  // would free it twice.
  source.parray = array;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  HRESULT hr = document.load(source, &loaded);
  VariantClear(&source);
  // For text that is not well-formed, load can return S_FALSE, which counts as success, so the
  // flag is tested too.
  return SUCCEEDED(hr) && loaded == VARIANT_TRUE;
}

ComPtr<IXMLDOMNode> SelectNode(IXMLDOMDocument2& document, const wchar_t* path) {
  Bstr query(path);
  IXMLDOMNode* node = nullptr;
  // No match is answered with S_FALSE and a null node, so SUCCEEDED would not tell it from a hit.
  if (document.selectSingleNode(query.Get(), &node) != S_OK || !node) return nullptr;
  return ComPtr<IXMLDOMNode>(node);
}

// The RPC result: the first child element of the first element of the body.
// A fault is a failure like any other.
bool ReadRpcResult(const std::string& reply, std::wstring& result) {
  ComPtr<IXMLDOMDocument2> document = CreateDocument();
  if (!document) return false;
  // Loading must be synchronous, because the document is queried right after the load returns.
  document->put_async(VARIANT_FALSE);
  document->put_validateOnParse(VARIANT_FALSE);
  document->put_resolveExternals(VARIANT_FALSE);
  SetProperty(*document, L"ProhibitDTD", L"true");
  if (!LoadBytes(*document, reply)) return false;
  // The prefix s is bound here for the paths below; the reply may use another prefix for the same
  // namespace.
  if (!SetProperty(*document, L"SelectionLanguage", L"XPath") ||
      !SetProperty(*document, L"SelectionNamespaces",
                   L"xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'"))
    return false;
  // Tested before the result is read, since the first child of a fault would otherwise be taken
  // for it.
  if (SelectNode(*document, L"/s:Envelope/s:Body/s:Fault")) return false;
  // Goes by position, not by name: in a body holding <a><b>1|abc</b></a> it finds b, whose text is
  // "1|abc".
  ComPtr<IXMLDOMNode> node = SelectNode(*document, L"/s:Envelope/s:Body/*[1]/*[1]");
  if (!node) return false;
  Bstr text;
  if (FAILED(node->get_text(text.Out()))) return false;
  result = text.Text();
  return true;
}

}  // namespace

CUserServiceClient::CUserServiceClient(std::string endpoint, std::string serviceNamespace,
                                       std::string operation)
    : m_endpoint(std::move(endpoint)),
      m_namespace(std::move(serviceNamespace)),
      m_operation(std::move(operation)) {}

std::string CUserServiceClient::Invoke(const std::string& account, const std::string& password) {
  // The parser lives in COM; any earlier initialisation of this thread is kept.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // The texts arrive in GBK, but the request declares UTF-8, so each is converted by way of a wide
  // string.
  std::string request =
      BuildUserLoginRequest(ToUtf8(FromGbk(m_namespace)), ToUtf8(FromGbk(m_operation)),
                            ToUtf8(FromGbk(account)), ToUtf8(FromGbk(password)));
  std::string reply;
  if (!Post(FromGbk(m_endpoint), FromGbk(m_namespace + m_operation), request, reply)) return kError;
  std::wstring result;
  if (!ReadRpcResult(reply, result)) return kError;
  return ToGbk(result);
}
