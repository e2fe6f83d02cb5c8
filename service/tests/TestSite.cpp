/*
 * Builds the surroundings of a site test: a database of its own, a cheap config, a running HTTP
 * server, and helpers that talk to it like a SOAP client or a browser. The site reads its time
 * through a callback on m_now, so a test can move the clock while the server thread runs.
 * FormSession carries the cookie and token from one reply into the next request.
 */
#include "TestSite.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>

namespace motavo {
namespace {
// With the process id this gives names such as t4711_0 and t4711_1, so test processes that share a
// server do not collide.
std::atomic<int> g_databases{0};

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "motavo-site-test.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}
}  // namespace

// The folder is made for both back-ends; only SQLite also uses it as the place of the database.
TestDatabase::TestDatabase(const std::string& backend) : m_backend(backend), m_folder(MakeFolder()) {
  if (backend == "sqlite") {
    m_where = m_folder;
    return;
  }
  const char* admin = std::getenv("MOTAVO_TEST_POSTGRES");
  // m_where stays empty here, so Available() reports false and nothing has been created.
  if (!admin) return;
  std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(g_databases++);
  PGconn* connection = PQconnectdb(admin);
  PGresult* made = PQexec(connection, ("CREATE DATABASE " + name).c_str());
  bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
  PQclear(made);
  PQfinish(connection);
  if (!ok) throw std::runtime_error("cannot create a test database on " + std::string(admin));
  // Turns ".../postgres?x=y" into ".../t4711_0?x=y". The administrator's address must therefore
  // name that database and have a query part, or nothing is replaced.
  m_where = std::regex_replace(admin, std::regex("/postgres\\?"), "/" + name + "?");
}

TestDatabase::~TestDatabase() {
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

std::unique_ptr<Database> TestDatabase::Open() const {
  return m_backend == "sqlite" ? OpenSqlite(m_where) : OpenPostgres(m_where);
}

SiteConfig TestConfig(const std::string& dataFolder, int smtpPort) {
  SiteConfig config;
  config.data = dataFolder;
  config.publicUrl = "http://127.0.0.1:8765/";
  config.hashOps = 1;
  config.hashMemoryKiB = 64;  // the algorithm is what is tested, not its cost
  if (smtpPort) {
    config.smtpHost = "127.0.0.1";
    config.smtpPort = smtpPort;
  }
  return config;
}

TestSite::TestSite(const TestDatabase& database, SiteConfig config) {
  m_site = std::make_unique<Site>(std::move(config), database.Open(), [this] { return m_now.load(); });
  // Handlers go in and the port is bound before the thread starts, so Client() and Address() have
  // a valid port as soon as the constructor returns.
  m_site->Install(m_server);
  m_port = m_server.bind_to_any_port("127.0.0.1");
  m_thread = std::thread([this] { m_server.listen_after_bind(); });
}

TestSite::~TestSite() {
  // Makes listen_after_bind return; the thread must be over before the server and site it uses are
  // destroyed.
  m_server.stop();
  m_thread.join();
}

httplib::Client TestSite::Client() const {
  httplib::Client client("127.0.0.1", m_port);
  client.set_read_timeout(30, 0);
  return client;
}

std::string LoginRequest(const std::string& name, const std::string& password) {
  auto escape = [](const std::string& text) {
    std::string out;
    // In element text & and < would be read as markup. Each character is replaced once, so the &
    // of a replacement is not escaped again.
    for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
    return out;
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
         "<SOAP:Envelope xmlns:SOAP=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "SOAP:encodingStyle=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><SOAP:Body>"
         "<userLogin xmlns=\"http://192.168.0.2:1377/WS/\" xsi:type=\"xsd:string\"><txtName>" +
         escape(name) + "</txtName><txtPass>" + escape(password) +
         "</txtPass></userLogin></SOAP:Body></SOAP:Envelope>";
}

std::string LoginResult(const std::string& reply) {
  std::smatch found;
  // The value runs up to the next '<' and is returned as sent, with entities still escaped.
  if (!std::regex_search(reply, found, std::regex("<userLoginResult>([^<]*)</userLoginResult>")))
    return {};
  return found[1];
}

// A reply without a cookie or token leaves the former one in place, so a page without a form does
// not break the session. A request that got no reply at all throws, which protects the callers'
// use of result->body.
void FormSession::Take(const httplib::Result& result) {
  if (!result) throw std::runtime_error("no answer from the site");
  m_status = result->status;
  std::string set = result->get_header_value("Set-Cookie");
  std::smatch found;
  if (std::regex_search(set, found, std::regex("motavo_form=([0-9a-f]+)"))) m_cookie = found[1];
  if (std::regex_search(result->body, found, std::regex("name=\"token\" value=\"([^\"]+)\"")))
    m_token = found[1];
}

std::string FormSession::Get(const std::string& path) {
  httplib::Headers headers;
  if (!m_cookie.empty()) headers.emplace("Cookie", "motavo_form=" + m_cookie);
  httplib::Result result = m_client.Get(path.c_str(), headers);
  Take(result);
  return result->body;
}

std::string FormSession::Post(const std::string& path, httplib::Params fields) {
  httplib::Headers headers;
  if (!m_cookie.empty()) headers.emplace("Cookie", "motavo_form=" + m_cookie);
  // Params is a multimap: a "token" the test already put in `fields` is kept, and both are sent.
  fields.emplace("token", m_token);
  httplib::Result result = m_client.Post(path.c_str(), headers, fields);
  Take(result);
  return result->body;
}

}  // namespace motavo
