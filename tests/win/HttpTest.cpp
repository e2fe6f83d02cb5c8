/*
 * Checks how ParseWebAddress splits an address into its parts and which addresses it turns away;
 * nothing is sent over the network.
 */
#include <gtest/gtest.h>

#include "win/Http.h"
#include "win/Text.h"

TEST(Http, WebAddressesAreTakenApartForTheRequest) {
  struct Case {
    const wchar_t* address;
    bool web;
    bool secure;
    const wchar_t* host;
    INTERNET_PORT port;
    // The path with its query and fragment, or "/" if nothing follows the host. A query directly
    // behind the host is kept without an added slash. A missing port becomes 80 for http and 443
    // for https, and the host keeps its capitals.
    const wchar_t* object;
  } cases[] = {
      {L"http://127.0.0.1:8765/WS/userService.asmx", true, false, L"127.0.0.1", 8765,
       L"/WS/userService.asmx"},
      {L"http://example.com/update/update.ini", true, false, L"example.com", 80,
       L"/update/update.ini"},
      {L"https://example.com/a/b.ini?v=2#top", true, true, L"example.com", 443,
       L"/a/b.ini?v=2#top"},
      {L"http://example.com", true, false, L"example.com", 80, L"/"},
      {L"http://example.com?x=1", true, false, L"example.com", 80, L"?x=1"},
      {L"HTTP://Example.com:81/x", true, false, L"Example.com", 81, L"/x"},
      {L"", false},
      {L"example.com/update.ini", false},
      {L"ftp://example.com/update.ini", false},
      {L"file:///C:/update.ini", false},
      {L"http:///update.ini", false},
  };
  for (const Case& c : cases) {
    std::optional<WebAddress> web = ParseWebAddress(c.address);
    ASSERT_EQ(web.has_value(), c.web) << ToUtf8(c.address);
    // Refused rows give no parts to compare; their remaining fields are just zero.
    if (!web) continue;
    EXPECT_EQ(web->secure, c.secure) << ToUtf8(c.address);
    EXPECT_EQ(web->host, c.host) << ToUtf8(c.address);
    EXPECT_EQ(web->port, c.port) << ToUtf8(c.address);
    EXPECT_EQ(web->object, c.object) << ToUtf8(c.address);
  }
}

TEST(Http, AHostLongerThanAHostNameCanBeIsNoWebAddress) {
  // The limit itself must pass, so the second address differs only by the one letter added.
  std::wstring longest(INTERNET_MAX_HOST_NAME_LENGTH, L'a');
  EXPECT_TRUE(ParseWebAddress(L"http://" + longest + L"/x")) << "the longest host name";
  EXPECT_FALSE(ParseWebAddress(L"http://" + longest + L"a/x")) << "one character past it";
}
