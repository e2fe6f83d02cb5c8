// Stored passwords and the reading of the service's result text.
#include <gtest/gtest.h>

#include "account/LoginReply.h"
#include "account/Password.h"

TEST(ProtectPassword, RoundTripsAndNeverStoresTheClearText) {
  // The third password itself begins with the marker that ProtectPassword puts in front, and it
  // has to come back whole, marker included.
  for (const wchar_t* password : {L"motavo123", L"码&<1", L"dpapi:q1w2"}) {
    // The length is enough to tell the samples apart in a failure message: 9, 4 and 10.
    SCOPED_TRACE(testing::Message() << "password #" << wcslen(password));
    std::wstring stored = ProtectPassword(password);
    EXPECT_EQ(stored.rfind(L"dpapi:", 0), 0u);
    EXPECT_EQ(stored.find(password, 1), std::wstring::npos);
    EXPECT_EQ(UnprotectPassword(stored), password);
  }
}

// The fallback covers several stages: no marker, nothing after it, text that is not base64, and
// base64 that cannot be unprotected. The input comes back unchanged, marker included, so a caller
// gets no separate sign of failure.
TEST(UnprotectPassword, ReadsAValueNotInProtectedFormAsThePlainPassword) {
  struct Case {
    const char* name;
    std::wstring stored;
  } cases[] = {
      {"plain password", L"motavo123"},
      {"Chinese plain password", L"张三的码"},
      {"empty", L""},
      {"marker alone", L"dpapi:"},
      {"marker and no base64", L"dpapi:!!not base64!!"},
      {"marker and base64 that is no protected data", L"dpapi:bW90YXZvMTIz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnprotectPassword(c.stored), c.stored);
  }
}

// Only the first bar separates, and only past index 0: "1|a|b" gives "1" and "?key=a|b", while
// "|1" stays whole. "1|" still yields "?key=", unlike "1" with its empty suffix.
TEST(SplitLoginReply, TakesTheCodeBeforeTheFirstBarUnlessItLeads) {
  struct Case {
    const char* name;
    std::wstring reply;
    std::wstring code;
    std::wstring suffix;
  } cases[] = {
      {"admitted without key", L"1", L"1", L""},
      {"admitted with key", L"1|abc", L"1", L"?key=abc"},
      {"key with a bar inside", L"1|a|b", L"1", L"?key=a|b"},
      {"bar first: whole reply is the code", L"|1", L"|1", L""},
      {"empty key", L"1|", L"1", L"?key="},
      {"wrong password", L"0", L"0", L""},
      {"failure", L"error", L"error", L""},
      {"empty reply", L"", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoginReply split = SplitLoginReply(c.reply);
    EXPECT_EQ(split.code, c.code);
    EXPECT_EQ(split.keySuffix, c.suffix);
  }
}

TEST(IsWebAddress, OpensOnlyHttpAndHttpsPages) {
  struct Case {
    std::wstring address;
    bool web;
  } cases[] = {
      {L"http://127.0.0.1:8765/register.html", true},
      {L"HTTPS://example.com/", true},
      {L"", false},
      {L"http://", false},
      {L"C:\\Windows\\system32\\calc.exe", false},
      {L"file:///C:/Windows/notepad.exe", false},
      {L"Novaleap.exe", false},
      {L" http://example.com", false},
      {L"javascript:alert(1)", false},
  };
  // Narrowing the address character by character is enough for the message because these addresses
  // are plain ASCII.
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << std::string(c.address.begin(), c.address.end());
}
