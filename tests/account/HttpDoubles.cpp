/*
 * Provides HTTP endpoints for client tests: a canned server on the loopback address, the address
 * of the running test site, and a closed port. A CannedHttpServer builds its response once; its
 * thread then takes connections one after another, reads each request to its declared length,
 * stores it and sends the response. The stored request is the state shared with the test thread,
 * and m_lock guards it.
 */
#include "HttpDoubles.h"

#include <ws2tcpip.h>

#include "TestSupport.h"
#include "win/Text.h"

namespace {
// Winsock must be started before the first socket call; the static in ListenOnFreePort does that
// once per process.
struct SocketsStarted {
  SocketsStarted() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
};

// The port in the zeroed address is 0, which makes the system choose a free one; getsockname then
// reads back which.
SOCKET ListenOnFreePort(int& port) {
  static SocketsStarted started;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(listener, 4);
  int size = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return listener;
}

// Returns npos until the blank line has arrived, which keeps the loop in Serve reading. If the
// blank line starts at byte 56 and Content-Length is 5, the result is 56 + 4 + 5 = 65. Without the
// header the body counts as empty.
std::size_t ExpectedLength(const std::string& request) {
  std::size_t end = request.find("\r\n\r\n");
  if (end == std::string::npos) return std::string::npos;
  std::size_t length = 0;
  std::size_t at = request.find("Content-Length:");
  if (at == std::string::npos) at = request.find("content-length:");
  // 15 is the length of "Content-Length:"; stoul skips the space after it.
  if (at != std::string::npos && at < end) length = std::stoul(request.substr(at + 15));
  return end + 4 + length;
}
}  // namespace

CannedHttpServer::CannedHttpServer(int status, std::string body, bool silent) {
  InitializeCriticalSection(&m_lock);
  m_listener = ListenOnFreePort(m_port);
  m_response = "HTTP/1.1 " + std::to_string(status) + " Canned\r\n" +
               "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  if (!silent) m_thread = std::thread(&CannedHttpServer::Serve, this);
}

CannedHttpServer::~CannedHttpServer() {
  closesocket(m_listener);  // ends the accept of Serve
  // The thread uses m_lock, so it must have ended before the lock is deleted.
  if (m_thread.joinable()) m_thread.join();
  DeleteCriticalSection(&m_lock);
}

std::string CannedHttpServer::Address() const {
  return "http://127.0.0.1:" + std::to_string(m_port) + "/WS/userService.asmx";
}

std::string CannedHttpServer::Request() {
  EnterCriticalSection(&m_lock);
  std::string copy = m_request;
  LeaveCriticalSection(&m_lock);
  return copy;
}

void CannedHttpServer::Serve() {
  for (;;) {
    SOCKET client = accept(m_listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    std::string request;
    char buffer[4096];
    while (request.size() < ExpectedLength(request)) {
      int got = recv(client, buffer, sizeof(buffer), 0);
      // A client that closes or fails early ends the reading; what came so far is still stored and
      // answered.
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    EnterCriticalSection(&m_lock);
    m_request = request;
    LeaveCriticalSection(&m_lock);
    send(client, m_response.data(), static_cast<int>(m_response.size()), 0);
    shutdown(client, SD_SEND);
    closesocket(client);
  }
}

std::string TestSiteAddress(const std::string& portFile) {
  std::wstring file = L"Z:" + FromUtf8(MOTAVO_BUILD_DIR) + L"/site/" + FromUtf8(portFile);
  std::string port = ReadFileBytes(file);
  while (!port.empty() && (port.back() == '\n' || port.back() == '\r')) port.pop_back();
  // A missing port file reads as empty too, which is how a site that is not running shows.
  if (port.empty()) return {};
  // Certificates name the site as localhost: WinINet matches the host name
  // against their DNS names, never against an address.
  std::string origin = portFile == "port" ? "http://127.0.0.1:" : "https://localhost:";
  return origin + port + "/WS/userService.asmx";
}

int ClosedPort() {
  int port = 0;
  SOCKET listener = ListenOnFreePort(port);
  // The system has just handed out this port, so with the listener closed a connection to it finds
  // nobody listening.
  closesocket(listener);
  return port;
}
