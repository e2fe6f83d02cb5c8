#pragma once
// A mail server on loopback that accepts every mail and keeps it, for tests.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SmtpSink {
 public:
  SmtpSink();
  ~SmtpSink();
  int Port() const { return m_port; }
  struct Received {
    std::string to;
    std::string body;  // decoded text
  };
  std::vector<Received> Mails();

 private:
  void Serve();
  int m_listener = -1;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<Received> m_mails;
};
