/*
 * Holds the login dialog's plain text rules: cutting a reply at its first bar, and telling web
 * addresses by their prefix, whatever its case.
 */
#include "account/LoginReply.h"

#include <cwctype>

LoginReply SplitLoginReply(const std::wstring& reply) {
  std::size_t bar = reply.find(L'|');
  // "1|abc" gives "1" and "?key=abc"; "1" and "|abc" come back whole, without a key.
  if (bar == std::wstring::npos || bar == 0) return {reply, L""};
  return {reply.substr(0, bar), L"?key=" + reply.substr(bar + 1)};
}

bool IsWebAddress(const std::wstring& address) {
  std::wstring lower;
  for (wchar_t c : address) lower += static_cast<wchar_t>(std::towlower(c));
  for (const wchar_t* scheme : {L"http://", L"https://"}) {
    std::wstring prefix(scheme);
    // A scheme alone is no address.
    if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}
