#pragma once
// The WinINet pieces every web client of the suite uses: an owner of an
// internet handle, a web address taken apart, a session, a request, its
// status and its body. Each client keeps its own verb, flags, headers and
// time-outs; this layer only does the calls the same way for all.
#include <windows.h>
#include <wininet.h>

#include <functional>
#include <optional>
#include <string>

#include "win/Handle.h"

struct InternetHandleTraits {
  using Type = HINTERNET;
  static Type None() { return nullptr; }
  static bool Valid(Type handle) { return handle != nullptr; }
  static void Close(Type handle) { InternetCloseHandle(handle); }
};
using InternetHandle = UniqueHandle<InternetHandleTraits>;

// An http or https address, taken apart for InternetConnect and HttpOpenRequest.
struct WebAddress {
  bool secure = false;  // https
  std::wstring host;
  INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
  std::wstring object;  // path and query; "/" when the address has none
};
// Nothing for an address that is not http or https, or names no host or one
// longer than a host name can be.
std::optional<WebAddress> ParseWebAddress(const std::wstring& address);

// A session that takes the system's proxy settings.
InternetHandle OpenInternetSession(const std::wstring& agent);

// Sets a handle's time-outs in milliseconds: the connect time-out, and the
// send and the receive time-out together; 0 leaves one as it is. A request
// does not take its session's send and receive time-outs: set them on it.
void SetInternetTimeouts(HINTERNET handle, DWORD connectMs, DWORD replyMs);

InternetHandle ConnectHttp(HINTERNET session, const WebAddress& address);
// Opens the request for the address's object; https adds INTERNET_FLAG_SECURE to flags.
InternetHandle OpenHttpRequest(HINTERNET connection, const wchar_t* verb,
                               const WebAddress& address, DWORD flags);

// The answer's HTTP status; 0 when the request has none.
DWORD HttpStatus(HINTERNET request);
// The length the answer's Content-Length announces; 0 when it has none.
unsigned long long HttpContentLength(HINTERNET request);

// How reading a body ended. A connection that drops early also reads as
// Ended: compare what arrived with HttpContentLength to tell.
enum class BodyEnd { Ended, ReadFailed, Refused };
// Reads the answer's body in pieces of pieceBytes, handing each to take,
// until the body ends, a read fails or take returns false (Refused); what
// arrived before stays taken.
BodyEnd ReadHttpBody(HINTERNET request, DWORD pieceBytes,
                     const std::function<bool(const char* bytes, DWORD size)>& take);
