#pragma once
// How one instance runs: read from a config file of "key = value" lines, then
// from flags of the same names (--public-url for public_url), flags winning.
#include <string>
#include <vector>

namespace motavo {

struct SiteConfig {
  std::string listen = "127.0.0.1";
  int port = 8765;
  std::string data = "./site-data";  // SQLite file and published releases
  std::string database;             // postgresql://... ; empty: SQLite under `data`
  std::string certFile;              // HTTPS when both are set
  std::string keyFile;
  std::string publicUrl = "http://127.0.0.1:8765/";  // where users reach the site, with "/"
  std::string product = "Motavo";                   // the manifest's section
  std::string smtpHost;                              // empty: no reset mail can be sent
  int smtpPort = 25;
  std::string mailFrom = "noreply@localhost";
  int loginKeyHours = 24;
  int registrationsPerHour = 5;  // per address
  int resetMailsPerHour = 5;     // per address
  int threads = 64;  // a kept-alive connection holds a thread while it is open
  unsigned long long hashOps = 2;
  std::size_t hashMemoryKiB = 19 * 1024;
  int hashWorkers = 0;          // password hashes computed at once; 0: one per core
  int loginCacheMinutes = 10;   // how long a verified login skips the hash; 0: never
};

// Reads `file` into `config`; false with a reason on an unknown key or a bad value.
bool ReadConfigFile(const std::string& file, SiteConfig& config, std::string& error);
// Applies "--key value" and "--key=value" flags; leftover words go to `rest`.
bool ApplyFlags(const std::vector<std::string>& args, SiteConfig& config,
                std::vector<std::string>& rest, std::string& error);
bool IsLoopback(const std::string& address);

}  // namespace motavo
