// motavo-site: the maker's service for Motavo and Novaleap.
//
//   motavo-site [serve] [--config FILE] [--listen ADDR] [--port N] [--data DIR]
//               [--database postgresql://...] [--cert FILE --key FILE] ...
//   motavo-site publish FOLDER --version X [--data DIR] [--public-url URL]
//   motavo-site add-account NAME PASSWORD [--data DIR | --database URL]
//   motavo-site import-accounts accounts.json [--data DIR | --database URL]
#include <httplib.h>
#include <signal.h>
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "AccountRules.h"
#include "Release.h"
#include "Site.h"

using namespace motavo;

namespace {

std::unique_ptr<Database> OpenDatabase(const SiteConfig& config) {
  if (config.database.rfind("postgresql://", 0) == 0 || config.database.rfind("postgres://", 0) == 0)
    return OpenPostgres(config.database);
  if (!config.database.empty()) throw std::runtime_error("--database takes a postgresql:// address");
  return OpenSqlite(config.data);
}

int Serve(const SiteConfig& config) {
  bool tls = !config.certFile.empty() || !config.keyFile.empty();
  if (!tls && !IsLoopback(config.listen)) {
    std::fprintf(stderr,
                 "motavo-site: plain HTTP is served on loopback only, where passwords never cross a "
                 "network; give cert and key to listen on %s\n",
                 config.listen.c_str());
    return 2;
  }
  // Signals are taken by one thread, which stops the server; the others never see them.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  Site site(config, OpenDatabase(config));
  std::unique_ptr<httplib::Server> server;
  if (tls) {
    auto secure = std::make_unique<httplib::SSLServer>(config.certFile.c_str(), config.keyFile.c_str());
    if (!secure->is_valid()) {
      std::fprintf(stderr, "motavo-site: cannot use certificate %s with key %s\n",
                   config.certFile.c_str(), config.keyFile.c_str());
      return 2;
    }
    server = std::move(secure);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  int threads = config.threads;
  server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // Replies are small: sent at once rather than held for the client's acknowledgement.
  server->set_tcp_nodelay(true);
  // A kept-alive connection serves up to 100 requests. The library's default
  // of 5 closed one every fifth request, and under load a client now and then
  // sent its next request into a connection being closed (no reply).
  server->set_keep_alive_max_count(100);
  site.Install(*server);
  int port = config.port;
  if (port == 0)
    port = server->bind_to_any_port(config.listen);
  else if (!server->bind_to_port(config.listen, port))
    port = -1;
  if (port <= 0) {
    std::fprintf(stderr, "motavo-site: cannot listen on %s:%d\n", config.listen.c_str(), config.port);
    return 2;
  }
  std::string host = config.listen.find(':') != std::string::npos ? "[" + config.listen + "]" : config.listen;
  std::printf("motavo-site: listening on %s://%s:%d/\n", tls ? "https" : "http", host.c_str(), port);
  std::fflush(stdout);

  std::thread watcher([&] {
    for (;;) {
      timespec wait{600, 0};
      int signal = sigtimedwait(&stops, nullptr, &wait);
      if (signal == SIGTERM || signal == SIGINT) break;
      long long now = SystemClock();
      try {
        site.Store().Prune(now, now - 24 * 3600);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "motavo-site: pruning failed: %s\n", e.what());
      }
    }
    server->stop();
  });
  server->listen_after_bind();
  watcher.join();
  std::printf("motavo-site: stopped\n");
  return 0;
}

int AddAccount(const SiteConfig& config, const std::string& name, const std::string& password) {
  if (NameProblem p = CheckAccountName(name); p != NameProblem::None) {
    std::fprintf(stderr, "motavo-site: %s\n", Describe(p));
    return 1;
  }
  if (PasswordProblem p = CheckPassword(password); p != PasswordProblem::None) {
    std::fprintf(stderr, "motavo-site: %s\n", Describe(p));
    return 1;
  }
  AccountStore store(OpenDatabase(config));
  std::string hash = HashPassword(password, HashCost{config.hashOps, config.hashMemoryKiB * 1024});
  if (!store.CreateAccount(name, hash, "", SystemClock())) {
    store.SetPasswordHash(store.FindAccount(name)->id, hash);
    std::printf("account %s: password changed\n", name.c_str());
  } else {
    std::printf("account %s added\n", name.c_str());
  }
  return 0;
}

// Accounts of the former test site: {"name": {"salt": hex, "hash": hex}} with
// PBKDF2-SHA256 hashes, kept as they are until each account's first login.
int ImportAccounts(const SiteConfig& config, const std::string& file) {
  std::ifstream in(file);
  nlohmann::json accounts = nlohmann::json::parse(in, nullptr, false);
  if (!in || accounts.is_discarded() || !accounts.is_object()) {
    std::fprintf(stderr, "motavo-site: %s is not an accounts file\n", file.c_str());
    return 1;
  }
  AccountStore store(OpenDatabase(config));
  int added = 0, present = 0, refused = 0;
  for (const auto& [name, entry] : accounts.items()) {
    if (!entry.is_object() || !entry.contains("salt") || !entry.contains("hash") ||
        !entry["salt"].is_string() || !entry["hash"].is_string()) {
      std::fprintf(stderr, "motavo-site: %s: no salt and hash, left out\n", name.c_str());
      ++refused;
      continue;
    }
    if (CheckAccountName(name) != NameProblem::None)
      std::fprintf(stderr, "motavo-site: %s: Motavo cannot log in with this name\n", name.c_str());
    if (store.CreateAccount(name, LegacyHash(entry["salt"], entry["hash"]), "", SystemClock()))
      ++added;
    else
      ++present;
  }
  std::printf("imported %d accounts; %d were already there; %d left out\n", added, present, refused);
  return refused ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) {
    std::fprintf(stderr, "motavo-site: libsodium did not start\n");
    return 2;
  }
  std::vector<std::string> args(argv + 1, argv + argc), rest;
  SiteConfig config;
  std::string error;
  if (!ApplyFlags(args, config, rest, error)) {
    std::fprintf(stderr, "motavo-site: %s\n", error.c_str());
    return 2;
  }
  std::string command = rest.empty() ? "serve" : rest[0];
  try {
    if (command == "serve" && rest.size() <= 1) return Serve(config);
    if (command == "publish" && rest.size() == 4 && rest[2] == "--version") {
      std::string report;
      bool done = PublishRelease(config, rest[1], rest[3], report);
      std::fprintf(done ? stdout : stderr, "%s%s\n", done ? "" : "motavo-site: ", report.c_str());
      return done ? 0 : 1;
    }
    if (command == "add-account" && rest.size() == 3) return AddAccount(config, rest[1], rest[2]);
    if (command == "import-accounts" && rest.size() == 2) return ImportAccounts(config, rest[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "motavo-site: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: motavo-site [serve] [--config FILE] [--data DIR | --database postgresql://...]\n"
               "       motavo-site publish FOLDER --version X\n"
               "       motavo-site add-account NAME PASSWORD\n"
               "       motavo-site import-accounts accounts.json\n");
  return 2;
}
