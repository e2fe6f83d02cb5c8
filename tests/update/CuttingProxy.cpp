/*
 * Listens on a loopback port chosen by the system, passes each connection on to the target port
 * and breaks it off once the set number of body bytes has gone to the client. One thread accepts
 * clients and starts a relay thread for each, which copies bytes both ways. Requests pass
 * uncounted; the answer's body is counted from the blank line after its head. The owner and the
 * threads share the atomic stop flag and cut counter, and the destructor waits for all threads.
 */
#include "CuttingProxy.h"

#include <ws2tcpip.h>

#include <string>

namespace {
sockaddr_in Loopback(int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

// send may take fewer bytes than offered, so the rest is offered again until all are gone or the
// connection fails.
bool SendAll(SOCKET to, const char* data, int size) {
  while (size > 0) {
    int sent = send(to, data, size, 0);
    if (sent <= 0) return false;
    data += sent;
    size -= sent;
  }
  return true;
}

// An abortive close: the peer's next read fails instead of ending.
void Reset(SOCKET socket) {
  // Lingering switched on with a time of zero makes closesocket drop unsent data and send a reset.
  linger now = {1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof(now));
  closesocket(socket);
}
}  // namespace

CuttingProxy::CuttingProxy(int targetPort, std::size_t bodyBytes, Cut cut)
    : m_targetPort(targetPort), m_bodyBytes(bodyBytes), m_cut(cut) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = Loopback(0);
  bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(m_listener, 8);
  int size = sizeof(address);
  // The socket was bound to port 0, so only now is the real port known.
  getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
  m_port = ntohs(address.sin_port);
  // Started last, when the listener and port are set.
  m_acceptor = std::thread(&CuttingProxy::Accept, this);
}

CuttingProxy::~CuttingProxy() {
  // Set first so that the relays see it after their next select, at most about 200 ms later. The
  // acceptor is joined before m_relays is walked, since it may still be adding to it.
  m_stopping = true;
  closesocket(m_listener);  // ends the accept
  m_acceptor.join();
  for (std::thread& relay : m_relays) relay.join();
  WSACleanup();
}

void CuttingProxy::Accept() {
  for (;;) {
    SOCKET client = accept(m_listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    m_relays.emplace_back(&CuttingProxy::Relay, this, client);
  }
}

void CuttingProxy::Relay(SOCKET client) {
  SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = Loopback(m_targetPort);
  if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    closesocket(server);
    closesocket(client);
    return;
  }
  std::string head;            // the answer's head, until its blank line
  std::size_t bodyPassed = 0;  // bytes of the body passed on
  bool headDone = false;
  char buffer[16384];
  for (;;) {
    // select overwrites the set, so it is filled again on each round.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(client, &readable);
    FD_SET(server, &readable);
    timeval tick = {0, 200000};
    int ready = select(0, &readable, nullptr, nullptr, &tick);
    if (m_stopping || ready < 0) break;
    if (FD_ISSET(client, &readable)) {
      int got = recv(client, buffer, sizeof(buffer), 0);
      if (got <= 0 || !SendAll(server, buffer, got)) break;
    }
    if (FD_ISSET(server, &readable)) {
      int got = recv(server, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      int pass = got;
      if (!headDone) {
        std::size_t before = head.size();
        // The whole read is kept and searched, because the blank line may be split between two
        // reads.
        head.append(buffer, static_cast<std::size_t>(got));
        std::size_t end = head.find("\r\n\r\n");
        if (end != std::string::npos) {
          headDone = true;
          bodyPassed = head.size() - (end + 4);
          if (bodyPassed > m_bodyBytes) {
            // Counts only what belongs to this read. With a head of 100 bytes (end 96), 60 of them
            // passed before and 10 body bytes allowed, pass is 96 + 4 + 10 - 60 = 50: 40 of head,
            // 10 of body.
            pass = static_cast<int>(end + 4 + m_bodyBytes - before);
            bodyPassed = m_bodyBytes;
          }
        }
      } else {
        // At least 1 here, since reaching the limit ends the relay below.
        std::size_t room = m_bodyBytes - bodyPassed;
        if (static_cast<std::size_t>(got) > room) pass = static_cast<int>(room);
        bodyPassed += static_cast<std::size_t>(pass);
      }
      if (pass > 0 && !SendAll(client, buffer, pass)) break;
      if (headDone && bodyPassed >= m_bodyBytes) {
        // Counted before the close, so a client that has seen the end finds Cuts() already raised.
        ++m_cuts;
        if (m_cut == Cut::Reset) {
          Reset(client);
        } else {
          shutdown(client, SD_BOTH);
          closesocket(client);
        }
        closesocket(server);
        return;
      }
    }
  }
  closesocket(server);
  closesocket(client);
}
