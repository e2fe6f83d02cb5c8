#pragma once
// A site on a loopback port for one test, on the back-end the test is run
// with ("sqlite" or "postgres"), with a clock the test moves.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "Site.h"

namespace motavo {

// A fresh empty database of the named back-end; the same `Where` opens it again.
class TestDatabase {
 public:
  explicit TestDatabase(const std::string& backend);
  ~TestDatabase();
  std::unique_ptr<Database> Open() const;
  bool Available() const { return !m_where.empty(); }
  const std::string& Folder() const { return m_folder; }  // data folder of either back-end
  std::string Url() const { return m_backend == "postgres" ? m_where : std::string(); }

 private:
  std::string m_backend;
  std::string m_where;  // SQLite folder or PostgreSQL address
  std::string m_folder;
};

class TestSite {
 public:
  TestSite(const TestDatabase& database, SiteConfig config);
  ~TestSite();
  httplib::Client Client() const;
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  Site& Get() { return *m_site; }
  void Advance(long long seconds) { m_now += seconds; }
  long long Now() const { return m_now; }

 private:
  std::atomic<long long> m_now{1800000000};
  std::unique_ptr<Site> m_site;
  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
};

// A config for tests: cheap password hashing, mail to `smtpPort` on loopback.
SiteConfig TestConfig(const std::string& dataFolder, int smtpPort = 0);

// A SOAP userLogin request as Motavo's client writes it.
std::string LoginRequest(const std::string& name, const std::string& password);
// The result text of a reply envelope, or "" when it carries none.
std::string LoginResult(const std::string& reply);

// A browser's visit: keeps the form cookie and reads the form token off each page.
class FormSession {
 public:
  explicit FormSession(httplib::Client client) : m_client(std::move(client)) {}
  std::string Get(const std::string& path);
  std::string Post(const std::string& path, httplib::Params fields);
  int LastStatus() const { return m_status; }
  std::string& Cookie() { return m_cookie; }
  std::string& Token() { return m_token; }

 private:
  void Take(const httplib::Result& result);
  httplib::Client m_client;
  std::string m_cookie, m_token;
  int m_status = 0;
};

}  // namespace motavo
