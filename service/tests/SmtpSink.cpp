/*
 * Plays the server side of SMTP on a loopback socket so that a test can read back what was mailed.
 * The constructor has the socket listening before it starts the thread, which then serves one
 * connection at a time. Lines are cut out of the byte stream, a flag separates commands from
 * message text, and a finished message is stored under the mutex that Mails() also takes.
 */
#include "SmtpSink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Bytes after the line break stay in `buffer` for the next call, so one buffer must serve the
// whole connection. A closed or failed socket ends the read, and a half-received line is dropped.
bool ReadLine(int fd, std::string& buffer, std::string& line) {
  std::size_t end;
  while ((end = buffer.find("\r\n")) == std::string::npos) {
    char piece[1024];
    ssize_t got = recv(fd, piece, sizeof(piece), 0);
    if (got <= 0) return false;
    buffer.append(piece, static_cast<std::size_t>(got));
  }
  line = buffer.substr(0, end);
  buffer.erase(0, end + 2);
  return true;
}

void Say(int fd, const std::string& text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

std::string DecodeBody(const std::string& message) {
  std::size_t start = message.find("\r\n\r\n");
  if (start == std::string::npos) return {};
  std::string encoded = message.substr(start + 4);
  // The encoded length is room enough, as four Base64 characters give at most three bytes.
  std::string out(encoded.size(), '\0');
  std::size_t size = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), encoded.data(),
                        encoded.size(), "\r\n", &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return {};
  out.resize(size);
  return out;
}
}  // namespace

SmtpSink::SmtpSink() {
  m_listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in `address` is still 0, so the system picks a free one and getsockname reads it
  // back.
  bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t size = sizeof(address);
  getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
  m_port = ntohs(address.sin_port);
  listen(m_listener, 8);
  m_thread = std::thread([this] { Serve(); });
}

SmtpSink::~SmtpSink() {
  // On Linux this wakes the blocked accept with an error, which ends Serve() and lets the join
  // return.
  shutdown(m_listener, SHUT_RDWR);
  close(m_listener);
  m_thread.join();
}

std::vector<SmtpSink::Received> SmtpSink::Mails() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_mails;
}

void SmtpSink::Serve() {
  for (;;) {
    int fd = accept(m_listener, nullptr, nullptr);
    if (fd < 0) return;
    std::string buffer, line, to, data;
    Say(fd, "220 sink\r\n");
    bool inData = false;
    while (ReadLine(fd, buffer, line)) {
      if (inData) {
        if (line == ".") {
          inData = false;
          std::lock_guard<std::mutex> lock(m_mutex);
          // Stored before the reply goes out, so a client that has read its 250 finds the mail in
          // Mails().
          m_mails.push_back({to, DecodeBody(data)});
          Say(fd, "250 kept\r\n");
        } else {
          data += line + "\r\n";
        }
      } else if (line.rfind("RCPT TO:<", 0) == 0) {
        // "RCPT TO:<a@b>" has 13 characters: 9 are skipped and 13 - 10 = 3 kept, which drops the
        // closing bracket.
        to = line.substr(9, line.size() - 10);
        Say(fd, "250 ok\r\n");
      } else if (line == "DATA") {
        inData = true;
        Say(fd, "354 go on\r\n");
      } else if (line == "QUIT") {
        Say(fd, "221 bye\r\n");
        break;
      } else {
        Say(fd, "250 ok\r\n");
      }
    }
    close(fd);
  }
}
