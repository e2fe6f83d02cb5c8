/*
 * Delivers one mail by speaking SMTP over a plain socket, waiting for the answer to each command
 * before the next is sent. Send opens a session, walks through greeting, sender, recipient and
 * data, and gives up at the first unexpected reply with a short reason in error. The session
 * object owns the socket and the bytes read but not yet used, so each way out of Send closes the
 * connection.
 */
#include "Mailer.h"

#include <netdb.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

namespace motavo {
namespace {

class SmtpSession {
 public:
  ~SmtpSession() {
    if (m_fd >= 0) close(m_fd);
  }

  bool Connect(const std::string& host, int port) {
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    // Tries the addresses of the host in turn until one connects. The time limits are set before
    // connect, so that on Linux the sending limit bounds the connecting too.
    for (addrinfo* a = found; a && m_fd < 0; a = a->ai_next) {
      int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (fd < 0) continue;
      timeval limit{10, 0};  // a stuck relay never holds a request for long
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
      if (connect(fd, a->ai_addr, a->ai_addrlen) == 0)
        m_fd = fd;
      else
        close(fd);
    }
    freeaddrinfo(found);
    return m_fd >= 0;
  }

  // Reads one (possibly multi-line) reply; its three-digit code, or 0.
  int Reply() {
    for (;;) {
      std::size_t end;
      // A reply can arrive in pieces, or several lines in one piece; what follows the line end
      // stays in m_buffer for the next round or call.
      while ((end = m_buffer.find("\r\n")) == std::string::npos) {
        char piece[512];
        ssize_t got = recv(m_fd, piece, sizeof(piece), 0);
        if (got <= 0) return 0;
        m_buffer.append(piece, static_cast<std::size_t>(got));
        if (m_buffer.size() > 65536) return 0;
      }
      std::string line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 2);
      if (line.size() < 3) return 0;
      // A hyphen after the code marks a line with more to follow: 250-SIZE is skipped, and 250
      // with a space ends the reply.
      if (line.size() > 3 && line[3] == '-') continue;
      return std::atoi(line.substr(0, 3).c_str());
    }
  }

  bool Say(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      // send may take just part of the text, hence the loop. MSG_NOSIGNAL turns a closed
      // connection into an error instead of a SIGPIPE, which would end the process.
      ssize_t n = send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Step(const std::string& command, int expected) {
    // The first digit decides: 251 passes for an expected 250, as both give 2. The 0 of a failed
    // Reply matches no expected code.
    return Say(command + "\r\n") && Reply() / 100 == expected / 100;
  }

 private:
  int m_fd = -1;
  std::string m_buffer;
};

std::string Base64(const std::string& text) {
  // sodium's length includes the closing null: 3 bytes of text need 5, and the resize below leaves
  // the 4 characters.
  std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string Lines76(const std::string& text) {
  std::string out;
  // Keeps to MIME's limit of 76 characters a line. The line break after the last piece also puts
  // the final dot of the message on a line of its own, which ends DATA.
  for (std::size_t i = 0; i < text.size(); i += 76) out += text.substr(i, 76) + "\r\n";
  return out;
}

}  // namespace

Mailer::Mailer(std::string host, int port, std::string from)
    : m_host(std::move(host)), m_port(port), m_from(std::move(from)) {}

bool Mailer::Send(const Mail& mail, std::string& error) const {
  SmtpSession smtp;
  if (!smtp.Connect(m_host, m_port)) {
    error = "mail relay unreachable";
    return false;
  }
  if (smtp.Reply() != 220 || !smtp.Step("EHLO motavo-site", 250) ||
      !smtp.Step("MAIL FROM:<" + m_from + ">", 250) || !smtp.Step("RCPT TO:<" + mail.to + ">", 250) ||
      !smtp.Step("DATA", 354)) {
    error = "mail relay refused the mail";
    return false;
  }
  // Subject and body travel base64-encoded, so no line of them can end the
  // message early or be read as a header.
  std::string message = "From: " + m_from + "\r\nTo: " + mail.to + "\r\nSubject: =?UTF-8?B?" +
                        Base64(mail.subject) +
                        "?=\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                        "Content-Transfer-Encoding: base64\r\n\r\n" +
                        Lines76(Base64(mail.body)) + ".";
  if (!smtp.Step(message, 250)) {
    error = "mail relay refused the mail";
    return false;
  }
  // The relay has already taken the mail, so a failed goodbye does not change the result.
  smtp.Step("QUIT", 221);
  return true;
}

}  // namespace motavo
