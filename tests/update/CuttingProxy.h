#pragma once
// A loopback TCP relay to the test service that cuts every answer short: it
// passes the answer's head and the first bytes of its body, then ends the
// connection, with an orderly close (the client reads an early end) or a
// reset (the client's read fails). What a dropped line or a proxy that gives
// up looks like to a client.
#include <winsock2.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

class CuttingProxy {
 public:
  enum class Cut { Close, Reset };
  CuttingProxy(int targetPort, std::size_t bodyBytes, Cut cut);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  int Port() const { return m_port; }
  // Answers cut so far.
  int Cuts() const { return m_cuts.load(); }

 private:
  void Accept();
  void Relay(SOCKET client);

  int m_targetPort;
  std::size_t m_bodyBytes;
  Cut m_cut;
  SOCKET m_listener = INVALID_SOCKET;
  int m_port = 0;
  std::atomic<int> m_cuts{0};
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptor;
  std::vector<std::thread> m_relays;  // touched by the acceptor only, joined after it
};
