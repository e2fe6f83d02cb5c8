#pragma once
// Everything the site keeps, above either back-end: accounts, login keys,
// reset tokens, per-address counts and the site's own secret. Times are
// seconds since 1970, given by the caller so tests can move the clock.
#include <memory>
#include <optional>
#include <string>

#include "Database.h"

namespace motavo {

struct Account {
  long long id = 0;
  std::string name;
  std::string passwordHash;
  std::string email;
  long long lockedUntil = 0;
};

class AccountStore {
 public:
  // Applies the migrations this build knows that the database lacks.
  explicit AccountStore(std::unique_ptr<Database> database);

  int SchemaVersion();
  // False when the name is taken; of two simultaneous calls with one name exactly one wins.
  bool CreateAccount(const std::string& name, const std::string& passwordHash,
                     const std::string& email, long long now);
  std::optional<Account> FindAccount(const std::string& name);
  // Also lifts a lock-out: a new password is a fresh start.
  void SetPasswordHash(long long id, const std::string& hash);
  // Sets `hash` only while the stored one is still `old`, also clearing the
  // failed-login count; false when another password was set meanwhile.
  bool ReplacePasswordHash(long long id, const std::string& old, const std::string& hash);
  // Counts a wrong password; the `limit`-th in a row locks the account until `lockUntil`.
  void RecordFailedLogin(long long id, int limit, long long lockUntil);
  void ClearFailedLogins(long long id);

  // Keys and tokens are kept only as digests, so the table gives nothing away.
  void AddLoginKey(const std::string& keyDigest, long long accountId, long long expires);
  std::optional<std::string> NameForKey(const std::string& keyDigest, long long now);
  void AddResetToken(const std::string& tokenDigest, long long accountId, long long expires);
  bool ResetTokenUsable(const std::string& tokenDigest, long long now);
  // The account of a usable token, which is used up by this call.
  std::optional<long long> TakeResetToken(const std::string& tokenDigest, long long now);

  int CountEvents(const std::string& kind, const std::string& address, long long since);
  void AddEvent(const std::string& kind, const std::string& address, long long now);
  // Drops expired keys, tokens and old events.
  void Prune(long long now, long long eventsBefore);

  // A random secret made once per database, shared by every instance on it.
  const std::string& SiteSecret() const { return m_secret; }

 private:
  SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params = {});
  void Migrate();

  std::unique_ptr<Database> m_database;
  std::string m_secret;
};

}  // namespace motavo
