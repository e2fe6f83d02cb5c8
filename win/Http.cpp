/*
 * Wraps the WinINet calls for one HTTP exchange: an address is split, a session opened, a
 * connection made from it and a request opened on that. The caller sends the request itself before
 * asking for status, length or body. Closing a parent handle also closes those opened from it, so
 * session and connection must live until the request is done.
 */
#include "win/Http.h"

#include <vector>

std::optional<WebAddress> ParseWebAddress(const std::wstring& address) {
  if (address.empty()) return std::nullopt;
  // Lengths of 1 ask for pointers into the address itself, not copies.
  URL_COMPONENTSW parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlW(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts))
    return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    return std::nullopt;
  WebAddress web;
  web.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  // The pointers lead into address and have no terminator of their own, so the lengths must be
  // used.
  if (parts.lpszHostName) web.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  // No host name is longer than a DNS name may be.
  if (web.host.empty() || web.host.size() > INTERNET_MAX_HOST_NAME_LENGTH) return std::nullopt;
  web.port = parts.nPort;
  if (parts.lpszUrlPath) web.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  // Path and query are joined again: /a and ?b=1 give /a?b=1.
  if (parts.lpszExtraInfo) web.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (web.object.empty()) web.object = L"/";
  return web;
}

InternetHandle OpenInternetSession(const std::wstring& agent) {
  // No async flag is given, so later calls on this session's handles block until they finish.
  return InternetHandle(
      InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
}

void SetInternetTimeouts(HINTERNET handle, DWORD connectMs, DWORD replyMs) {
  if (connectMs)
    InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
  if (replyMs) {
    InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &replyMs, sizeof(replyMs));
    InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &replyMs, sizeof(replyMs));
  }
}

InternetHandle ConnectHttp(HINTERNET session, const WebAddress& address) {
  return InternetHandle(InternetConnectW(session, address.host.c_str(), address.port, nullptr,
                                         nullptr, INTERNET_SERVICE_HTTP, 0, 0));
}

InternetHandle OpenHttpRequest(HINTERNET connection, const wchar_t* verb,
                               const WebAddress& address, DWORD flags) {
  if (address.secure) flags |= INTERNET_FLAG_SECURE;
  return InternetHandle(HttpOpenRequestW(connection, verb, address.object.c_str(), nullptr,
                                         nullptr, nullptr, flags, 0));
}

DWORD HttpStatus(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                      nullptr))
    return 0;
  return status;
}

unsigned long long HttpContentLength(HINTERNET request) {
  wchar_t text[32] = {};
  DWORD size = sizeof(text);
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return 0;
  // Read as text because the plain number flag holds 32 bits; a length of 5368709120 would not fit
  // there.
  return _wcstoui64(text, nullptr, 10);
}

BodyEnd ReadHttpBody(HINTERNET request, DWORD pieceBytes,
                     const std::function<bool(const char* bytes, DWORD size)>& take) {
  std::vector<char> piece(pieceBytes);
  for (;;) {
    DWORD got = 0;
    // A successful read of 0 bytes marks the end, so pieceBytes must be above zero. A piece may be
    // shorter than asked, and the buffer is reused, so take must copy what it keeps.
    if (!InternetReadFile(request, piece.data(), pieceBytes, &got)) return BodyEnd::ReadFailed;
    if (got == 0) return BodyEnd::Ended;
    if (!take(piece.data(), got)) return BodyEnd::Refused;
  }
}
