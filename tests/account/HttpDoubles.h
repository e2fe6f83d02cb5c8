#pragma once
// Web servers for the login service tests: a one-reply server in the test
// itself, and the maker's service that the test run starts (test-site.sh).
#include <winsock2.h>

#include <string>
#include <thread>

// Answers every connection with one canned HTTP response and keeps the last
// request it received. Silent: accepts nothing, so a client waits for a reply.
class CannedHttpServer {
 public:
  CannedHttpServer(int status, std::string body, bool silent = false);
  ~CannedHttpServer();
  CannedHttpServer(const CannedHttpServer&) = delete;
  CannedHttpServer& operator=(const CannedHttpServer&) = delete;

  std::string Address() const;  // http://127.0.0.1:PORT/WS/userService.asmx
  std::string Request();        // the last request, head and body

 private:
  void Serve();

  SOCKET m_listener = INVALID_SOCKET;
  int m_port = 0;
  std::string m_response;
  std::string m_request;
  CRITICAL_SECTION m_lock;
  std::thread m_thread;
};

// The login service address of the maker's service started for this test run,
// on the port its fixture wrote to `portFile` ("port"; "https-port" and
// "untrusted-port" serve HTTPS); empty when it is not running.
std::string TestSiteAddress(const std::string& portFile = "port");

// A port on which nothing listens.
int ClosedPort();
