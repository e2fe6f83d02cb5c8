#pragma once
// Sends one plain-text mail through the configured SMTP relay. The relay is
// the maker's own mail server or a local agent that takes mail from this host
// only; it does the delivery (and any encryption on the way out).
#include <string>

namespace motavo {

struct Mail {
  std::string to;
  std::string subject;  // UTF-8
  std::string body;     // UTF-8
};

class Mailer {
 public:
  Mailer(std::string host, int port, std::string from);
  bool Configured() const { return !m_host.empty(); }
  // False when the relay cannot be reached or refuses the mail.
  bool Send(const Mail& mail, std::string& error) const;

 private:
  std::string m_host;
  int m_port;
  std::string m_from;
};

}  // namespace motavo
