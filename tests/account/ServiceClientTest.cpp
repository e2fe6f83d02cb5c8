// The online login service client: the request as the service receives it,
// the replies it reads, and the failures that all come out as "error".
#include <winsock2.h>
#include <windows.h>
#include <msxml2.h>

#include <gtest/gtest.h>

#include <chrono>

#include "HttpDoubles.h"
#include "account/SoapWriter.h"
#include "account/UserServiceClient.h"
#include "win/Text.h"

namespace {

// The same URI is written out again in ParsedXml's prefix bindings and in Reply, so all of them
// must change together. It only names the operation; the request goes to the address given to Ask.
const char* kNamespace = "http://192.168.0.2:1377/WS/";
const CLSID kDomDocument60 = {0x88d96a05, 0xf192, 0x11d4,
                              {0xa6, 0x5f, 0x00, 0x40, 0x96, 0x32, 0x51, 0xe5}};
// The second document interface is needed because it declares setProperty, through which the XPath
// prefixes are bound.
const IID kIidDomDocument2 = {0x2933bf95, 0x7b36, 0x11d2,
                              {0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98, 0x3e, 0x60}};

// The client takes account and password as GBK bytes and returns the result in GBK, although the
// request body is UTF-8.
std::string Gbk(const wchar_t* text) { return ToGbk(text); }

// Reads a request's XML with the platform's parser, as a service would.
class ParsedXml {
 public:
  // If the parser cannot be created, m_document stays null and Loaded() is false. Text and Count
  // use the pointer without checking it, so a test must assert Loaded() first.
  explicit ParsedXml(const std::string& utf8) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CoCreateInstance(kDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidDomDocument2,
                     reinterpret_cast<void**>(&m_document));
    if (!m_document) return;
    // With async off, the document is complete when the load call returns, so both the result flag
    // and the later queries see all of it.
    m_document->put_async(VARIANT_FALSE);
    // loadXML takes UTF-16 text in a BSTR, so the UTF-8 bytes are decoded first.
    BSTR text = SysAllocString(FromUtf8(utf8).c_str());
    VARIANT_BOOL ok = VARIANT_FALSE;
    m_document->loadXML(text, &ok);
    SysFreeString(text);
    m_loaded = ok == VARIANT_TRUE;
    SetProperty(L"SelectionLanguage", L"XPath");
    // In XPath an unprefixed name matches only elements in no namespace, so the queries need
    // prefixes of their own. Matching goes by URI: s:Body finds the element written as SOAP:Body,
    // and w:userLogin finds userLogin with its default xmlns.
    SetProperty(L"SelectionNamespaces",
                L"xmlns:s='http://schemas.xmlsoap.org/soap/envelope/' "
                L"xmlns:w='http://192.168.0.2:1377/WS/' "
                L"xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
  }
  ~ParsedXml() {
    if (m_document) m_document->Release();
  }
  bool Loaded() const { return m_loaded; }

  // The text of the node at path, or "<none>".
  std::wstring Text(const wchar_t* path) {
    IXMLDOMNode* node = Select(path);
    if (!node) return L"<none>";
    BSTR text = nullptr;
    node->get_text(&text);
    std::wstring result = text ? text : L"";
    SysFreeString(text);
    node->Release();
    return result;
  }
  long Count(const wchar_t* path) {
    IXMLDOMNodeList* list = nullptr;
    BSTR query = SysAllocString(path);
    m_document->selectNodes(query, &list);
    SysFreeString(query);
    // Stays -1 when the query yields no list, so a mistyped path cannot pass where 0 matches are
    // expected.
    long length = -1;
    if (list) {
      list->get_length(&length);
      list->Release();
    }
    return length;
  }

 private:
  // The caller owns the returned node and must release it. No match comes back as S_FALSE, a
  // success code, hence the comparison with S_OK rather than a test for failure.
  IXMLDOMNode* Select(const wchar_t* path) {
    IXMLDOMNode* node = nullptr;
    BSTR query = SysAllocString(path);
    if (m_document->selectSingleNode(query, &node) != S_OK) node = nullptr;
    SysFreeString(query);
    return node;
  }
  void SetProperty(const wchar_t* name, const wchar_t* value) {
    BSTR property = SysAllocString(name);
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(value);
    m_document->setProperty(property, text);
    // Frees the value string along with the VARIANT; the property name is a separate BSTR and is
    // freed on its own.
    VariantClear(&text);
    SysFreeString(property);
  }
  IXMLDOMDocument2* m_document = nullptr;
  bool m_loaded = false;
};

// Skips the 4 characters of the blank line that ends the headers. Without that line the result is
// empty, which ParsedXml then reports as not loaded.
std::string BodyOf(const std::string& request) {
  std::size_t end = request.find("\r\n\r\n");
  return end == std::string::npos ? "" : request.substr(end + 4);
}

// The result is pasted in as it is, so a caller must pass it already escaped: "a&amp;b" here is
// read by the client as "a&b".
std::string Reply(const std::string& result) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<userLoginResponse xmlns=\"http://192.168.0.2:1377/WS/\"><userLoginResult>" +
         result + "</userLoginResult></userLoginResponse></soap:Body></soap:Envelope>";
}

// Each call builds a new client, so nothing carries over between cases. The default texts are
// ASCII and therefore the same bytes in GBK and UTF-8.
std::string Ask(const std::string& address, const std::string& account = "demo",
                const std::string& password = "motavo123") {
  CUserServiceClient client(address, kNamespace, "userLogin");
  return client.Invoke(account, password);
}

}  // namespace

TEST(UserLoginRequest, IsTheSoapCallTheServiceReadsElementByElement) {
  // The literals in the last row are split because a \x escape takes every hex digit that follows:
  // "\x01b" would be one character, not two. Each control character is expected back as one
  // U+FFFD, so the text keeps its length.
  struct Case {
    const char* name;
    std::wstring account;
    std::wstring password;
    // What the service reads, when XML cannot carry the text as it is.
    std::wstring accountRead = {};
    std::wstring passwordRead = {};
  } cases[] = {
      {"plain", L"demo", L"motavo123"},
      {"texts needing escaping", L"a&b<c>\"d", L"x<y&z1"},
      {"Chinese", L"张三", L"码&<12"},
      {"control characters XML cannot carry", L"a\x01" L"b", L"\x1F" L"pw\x0B", L"a\xFFFD" L"b",
       L"\xFFFD" L"pw\xFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The builder takes UTF-8 directly, unlike Invoke, which is given GBK.
    std::string xml = BuildUserLoginRequest(kNamespace, "userLogin", ToUtf8(c.account),
                                            ToUtf8(c.password));
    ParsedXml parsed(xml);
    ASSERT_TRUE(parsed.Loaded()) << xml;
    EXPECT_EQ(parsed.Count(L"/s:Envelope[@s:encodingStyle='http://schemas.xmlsoap.org/soap/envelope/']"), 1);
    EXPECT_EQ(parsed.Count(L"/s:Envelope/*"), 1) << "a Body and no Header";
    EXPECT_EQ(parsed.Count(L"/s:Envelope/s:Body/*"), 1);
    EXPECT_EQ(parsed.Count(L"/s:Envelope/s:Body[@s:encodingStyle]"), 0);
    EXPECT_EQ(parsed.Count(L"/s:Envelope/s:Body/w:userLogin[@xsi:type='xsd:string']"), 1)
        << "the late attribute lands on the operation element";
    EXPECT_EQ(parsed.Count(L"/s:Envelope/s:Body/w:userLogin/*"), 2);
    EXPECT_EQ(parsed.Text(L"/s:Envelope/s:Body/w:userLogin/*[1][self::w:txtName]"),
              c.accountRead.empty() ? c.account : c.accountRead);
    EXPECT_EQ(parsed.Text(L"/s:Envelope/s:Body/w:userLogin/*[2][self::w:txtPass]"),
              c.passwordRead.empty() ? c.password : c.passwordRead);
  }
}

// Compares the text itself, since a parsed document looks the same to the XPath queries whatever
// prefixes and attribute order were written. The parameters carry no prefix and take their
// namespace from userLogin's xmlns.
TEST(UserLoginRequest, DeclaresItsPrefixesWhereTheToolkitDoes) {
  std::string xml = BuildUserLoginRequest(kNamespace, "userLogin", "demo", "pw");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  EXPECT_NE(xml.find("<SOAP:Envelope xmlns:SOAP=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                     "SOAP:encodingStyle=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<SOAP:Body><userLogin xmlns=\"http://192.168.0.2:1377/WS/\" "
                     "xsi:type=\"xsd:string\"><txtName>demo</txtName><txtPass>pw</txtPass>"
                     "</userLogin></SOAP:Body></SOAP:Envelope>"),
            std::string::npos)
      << xml;
}

TEST(ServiceClient, PostsOneRequestWithSoapActionAndUtf8Body) {
  CannedHttpServer server(200, Reply("1"));
  EXPECT_EQ(Ask(server.Address(), Gbk(L"张 三&<"), Gbk(L"码")), "1");
  std::string request = server.Request();
  EXPECT_EQ(request.rfind("POST /WS/userService.asmx HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("SOAPAction: \"http://192.168.0.2:1377/WS/userLogin\"\r\n"),
            std::string::npos);
  EXPECT_NE(request.find("Content-Type: text/xml; charset=utf-8\r\n"), std::string::npos);
  ParsedXml parsed(BodyOf(request));
  ASSERT_TRUE(parsed.Loaded());
  EXPECT_EQ(parsed.Text(L"/s:Envelope/s:Body/w:userLogin/w:txtName"), L"张 三&<");
  EXPECT_EQ(parsed.Text(L"/s:Envelope/s:Body/w:userLogin/w:txtPass"), L"码");
  // The parsed checks above show the content; the raw bytes show the encoding and that & and <
  // were escaped.
  EXPECT_NE(BodyOf(request).find("\xE5\xBC\xA0 \xE4\xB8\x89&amp;&lt;"), std::string::npos)
      << "UTF-8 on the wire, escaped as text";
}

// Both status and body decide: a valid reply with 404 is "error", and so is a fault with 200. An
// empty result element is a real answer and stays "". Bars pass through untouched, as splitting is
// left to SplitLoginReply. The malformed row keeps 120 characters, which ends just after the
// opening Body tag with a lone "<".
TEST(ServiceClient, ReadsTheRpcResultOrSaysError) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string expected;
  } cases[] = {
      {"admitted", 200, Reply("1"), "1"},
      {"admitted with key", 200, Reply("1|k42"), "1|k42"},
      {"bar first", 200, Reply("|1"), "|1"},
      {"wrong password", 200, Reply("0"), "0"},
      {"Chinese result in GBK", 200, Reply("帐号已停用"), Gbk(L"帐号已停用")},
      {"escaped result", 200, Reply("a&amp;b"), "a&b"},
      {"empty result", 200, Reply(""), ""},
      {"fault", 500,
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
       "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>x</faultstring></soap:Fault>"
       "</soap:Body></soap:Envelope>",
       "error"},
      {"fault with status 200", 200,
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
       "<soap:Fault><faultcode>soap:Server</faultcode></soap:Fault></soap:Body></soap:Envelope>",
       "error"},
      {"no result element", 200,
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
       "<userLoginResponse/></soap:Body></soap:Envelope>",
       "error"},
      {"not a SOAP envelope", 200, "<html><body><p>1</p></body></html>", "error"},
      {"malformed XML", 200, Reply("1").substr(0, 120), "error"},
      {"empty body", 200, "", "error"},
      {"not XML", 200, "1|key", "error"},
      {"page not found", 404, Reply("1"), "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CannedHttpServer server(c.status, c.body);
    EXPECT_EQ(Ask(server.Address()), c.expected);
  }
}

TEST(ServiceClient, AnUnreachableServiceAnswersErrorWithinSeconds) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* name;
    std::string address;
    double mostSeconds;
  };
  // Declared outside the loop so that it is still there, connected but mute, while its row waits.
  CannedHttpServer silent(200, "", true);
  // The silent server's row allows the client's own reply timeout plus 3 seconds; dividing by
  // 1000.0 keeps fractions of a second. The last two addresses get 1 second, which leaves no room
  // for a network wait.
  Case cases[] = {
      {"closed port", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/WS/userService.asmx", 3},
      {"server that never answers", silent.Address(), kServiceReplyTimeoutMs / 1000.0 + 3},
      {"not a web address", "ftp://127.0.0.1/WS/userService.asmx", 1},
      {"no address", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = Clock::now();
    // Ask also constructs the client, so the measured time includes its setup.
    EXPECT_EQ(Ask(c.address), "error");
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, c.mostSeconds);
    std::printf("%s: error after %.2f s\n", c.name, seconds);
  }
}

TEST(ServiceClient, TestSiteAdmitsItsAccountsWithTextsIntact) {
  std::string site = TestSiteAddress();
  // A missing test site fails the test instead of skipping it, so a run without the site does not
  // look complete.
  ASSERT_FALSE(site.empty()) << "the test site (tools/test-site.sh) is not running";
  struct Case {
    const char* name;
    std::wstring account;
    std::wstring password;
    std::string code;
  } cases[] = {
      {"demo account", L"demo", L"motavo123", "1"},
      {"Chinese name and password", L"张三", L"码&<12", "1"},
      {"name and password needing escaping", L"a&b<c", L"x<y&z1", "1"},
      {"wrong password", L"demo", L"motavo12", "0"},
      {"unknown account", L"nobody", L"motavo123", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reply = Ask(site, ToGbk(c.account), ToGbk(c.password));
    // Without a bar, find returns npos and substr keeps the whole reply, so "0" and "1|key" are
    // handled alike.
    EXPECT_EQ(reply.substr(0, reply.find('|')), c.code) << reply;
    if (c.code == "1") {
      // "1|" alone is 2 characters, so more than 2 means at least one character of key.
      EXPECT_GT(reply.size(), 2u) << "a key follows the code";
    }
  }
}

TEST(ServiceClient, HttpsIsUsedWithATrustedCertificateOnlyAndCarriesTheLogin) {
  std::string trusted = TestSiteAddress("https-port");
  std::string untrusted = TestSiteAddress("untrusted-port");
  ASSERT_FALSE(trusted.empty() || untrusted.empty()) << "the test site serves no HTTPS (test-site.sh --https)";
  std::string reply = Ask(trusted);
  EXPECT_EQ(reply.substr(0, 2), "1|") << "the login over HTTPS: " << reply;
  // "0" is the service's own verdict, not a connection failure, so the password did reach it over
  // HTTPS.
  EXPECT_EQ(Ask(trusted, "demo", "motavo12"), "0");
  // The same default login is admitted on the trusted port, so "error" here points to the
  // certificate and not to the account.
  EXPECT_EQ(Ask(untrusted), "error") << "a certificate this machine does not trust was accepted";
}
