#pragma once
// The maker's site: the login service Motavo calls, the registration and
// password reset pages, the news and advertisement pages, and the release
// files Novaleap downloads. Stateless apart from its database, so any number
// of instances may share one PostgreSQL database.
#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "AccountStore.h"
#include "HashSlots.h"
#include "Mailer.h"
#include "Secrets.h"
#include "SiteConfig.h"
#include "VerifiedLogins.h"

namespace motavo {

using Clock = std::function<long long()>;  // seconds since 1970
long long SystemClock();

class Site {
 public:
  Site(SiteConfig config, std::unique_ptr<Database> database, Clock clock = SystemClock);

  // Routes every request of `server` to this site and logs one line for each.
  void Install(httplib::Server& server);
  AccountStore& Store() { return m_store; }

  // The login operation itself: "1|key", "0" or "2".
  std::string Login(const std::string& name, const std::string& password);
  // Password hashes computed or verified with argon2id (or the former site's PBKDF2) so far.
  long long PasswordHashRuns() const { return m_hashRuns.load(); }

 private:
  void Dispatch(const httplib::Request& request, httplib::Response& response);
  void ServeLogin(const httplib::Request& request, httplib::Response& response);
  void ServeRegister(const httplib::Request& request, httplib::Response& response);
  void ServeForgot(const httplib::Request& request, httplib::Response& response);
  void ServeReset(const httplib::Request& request, httplib::Response& response);
  void ServeNews(const httplib::Request& request, httplib::Response& response);
  void ServeUpdateFile(const std::string& relative, httplib::Response& response);
  void ServeHealth(httplib::Response& response);

  // Form tokens: a random cookie, and a signed, dated copy of it in the form.
  std::string FormToken(const httplib::Request& request, httplib::Response& response);
  bool FormTokenValid(const httplib::Request& request);
  void Send(httplib::Response& response, int status, const std::string& html);
  // Every password hash goes through the slots.
  std::string Hashed(const std::string& password);
  PasswordMatch Verified(const std::string& stored, const std::string& password);

  SiteConfig m_config;
  AccountStore m_store;
  Mailer m_mailer;
  Clock m_clock;
  HashCost m_cost;
  HashSlots m_hashSlots;
  VerifiedLogins m_verified;
  std::atomic<long long> m_hashRuns{0};
};

// The path of a request, also when a client sent it through a proxy in absolute form.
std::string RequestPath(const std::string& path);

}  // namespace motavo
