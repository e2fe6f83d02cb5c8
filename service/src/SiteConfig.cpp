/*
 * Fills a SiteConfig from a config file and from command-line flags. ApplyFlags walks the
 * arguments twice, first reading any named config file, then applying the flags over it. Both
 * sources end in Set, which finds the key in a table of texts or of bounded numbers, so a value
 * meets the same checks either way. The first failure stops the work with a reason in `error`, and
 * settings applied before it stay in place.
 */
#include "SiteConfig.h"

#include <fstream>
#include <functional>
#include <map>

namespace motavo {
namespace {

// Stripping "\r" lets a file with Windows line ends read the same. Blank text gives an empty
// string.
std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// std::stoll stops at the first character it cannot use, so "80x" consumes 2 of 3 characters and
// is refused. Empty or overflowing text throws and also gives false. `out` may already be
// overwritten when the range check fails.
bool ToInt(const std::string& text, long long low, long long high, long long& out) {
  try {
    std::size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size() && out >= low && out <= high;
  } catch (...) {
    return false;
  }
}

// Sets one key; false when the key is unknown or the value bad.
bool Set(SiteConfig& c, std::string key, const std::string& value, std::string& error) {
  // Flags are spelled with dashes and the tables with underscores: "public-url" becomes
  // "public_url".
  for (char& ch : key)
    if (ch == '-') ch = '_';
  std::map<std::string, std::string*> texts = {
      {"listen", &c.listen},     {"data", &c.data},          {"database", &c.database},
      {"cert", &c.certFile},     {"key", &c.keyFile},        {"public_url", &c.publicUrl},
      {"product", &c.product},   {"smtp_host", &c.smtpHost}, {"mail_from", &c.mailFrom}};
  struct Limits {
    long long low, high;
    std::function<void(long long)> set;
  };
  // Both ends of a range are allowed, and each upper limit fits the type its setter casts to. Port
  // 0 is accepted because Serve then binds any free port.
  std::map<std::string, Limits> numbers = {
      {"port", {0, 65535, [&](long long v) { c.port = static_cast<int>(v); }}},
      {"smtp_port", {1, 65535, [&](long long v) { c.smtpPort = static_cast<int>(v); }}},
      {"login_key_hours", {1, 24 * 365, [&](long long v) { c.loginKeyHours = static_cast<int>(v); }}},
      {"registrations_per_hour", {1, 100000, [&](long long v) { c.registrationsPerHour = static_cast<int>(v); }}},
      {"reset_mails_per_hour", {1, 100000, [&](long long v) { c.resetMailsPerHour = static_cast<int>(v); }}},
      {"threads", {1, 1024, [&](long long v) { c.threads = static_cast<int>(v); }}},
      {"hash_ops", {1, 100, [&](long long v) { c.hashOps = static_cast<unsigned long long>(v); }}},
      {"hash_workers", {0, 256, [&](long long v) { c.hashWorkers = static_cast<int>(v); }}},
      {"login_cache_minutes", {0, 24 * 60, [&](long long v) { c.loginCacheMinutes = static_cast<int>(v); }}},
      {"hash_memory_kib", {8, 4 * 1024 * 1024, [&](long long v) { c.hashMemoryKiB = static_cast<std::size_t>(v); }}},
  };
  if (auto t = texts.find(key); t != texts.end()) {
    *t->second = value;
    if (key == "public_url" && (value.empty() || value.back() != '/')) *t->second += '/';
    return true;
  }
  if (auto n = numbers.find(key); n != numbers.end()) {
    long long number = 0;
    if (!ToInt(value, n->second.low, n->second.high, number)) {
      error = "bad value for " + key + ": " + value;
      return false;
    }
    n->second.set(number);
    return true;
  }
  error = "unknown setting: " + key;
  return false;
}

}  // namespace

bool ReadConfigFile(const std::string& file, SiteConfig& config, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The first "=" splits the line, so a value may itself contain "=". A "#" after the start of
    // the line belongs to the value.
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      error = file + ": not a \"key = value\" line: " + line;
      return false;
    }
    if (!Set(config, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), error)) return false;
  }
  return true;
}

bool ApplyFlags(const std::vector<std::string>& args, SiteConfig& config,
                std::vector<std::string>& rest, std::string& error) {
  // The config file first, wherever it is named, so that every flag wins over it.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string file;
    if (args[i].rfind("--config=", 0) == 0)
      file = args[i].substr(9);
    else if (args[i] == "--config" && i + 1 < args.size())
      file = args[i + 1];
    if (!file.empty() && !ReadConfigFile(file, config, error)) return false;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Words without a leading "--", and a bare "--", are left for main to read as the command and
    // its arguments.
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      rest.push_back(arg);
      continue;
    }
    std::string key = arg.substr(2), value;
    std::size_t equals = key.find('=');
    if (equals != std::string::npos) {
      value = key.substr(equals + 1);
      key.resize(equals);
    } else if (i + 1 < args.size()) {
      // Stepping `i` past the value keeps it from being taken as a leftover word.
      value = args[++i];
    } else {
      error = "no value for --" + key;
      return false;
    }
    // The first pass has read the file; here the flag and its value are only skipped.
    if (key == "config") continue;
    // A command's own flags (publish --version) pass through.
    if (key == "version") {
      // "--version=X" and "--version X" both become two words, the form main tests for.
      rest.push_back("--version");
      rest.push_back(value);
      continue;
    }
    if (!Set(config, key, value, error)) return false;
  }
  return true;
}

bool IsLoopback(const std::string& address) {
  return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

}  // namespace motavo
