/*
 * Keeps accounts, login keys, reset tokens, address events and settings in SQL that both dialects
 * accept. The constructor brings the schema up to date and then loads the site secret, so the
 * other methods can rely on the tables. They go through Run, which borrows a connection for one
 * statement; two Run calls share no transaction. Where simultaneous requests could collide, the
 * test and the change therefore sit in one statement, and its changed count or returned row tells
 * who won.
 */
#include "AccountStore.h"

#include <stdexcept>

#include "Secrets.h"

namespace motavo {
namespace {

// Several entries may share a version; together they make up that step of the schema.
struct Migration {
  int version;
  const char* sql;  // {id} is the dialect's auto-numbered key column
};

// Append only: a database at version N gets the statements after N.
const Migration kMigrations[] = {
    {1, "CREATE TABLE accounts ("
        " id {id},"
        " name TEXT NOT NULL UNIQUE,"
        " password_hash TEXT NOT NULL,"
        " email TEXT NOT NULL DEFAULT '',"
        " failed_logins INTEGER NOT NULL DEFAULT 0,"
        " locked_until BIGINT NOT NULL DEFAULT 0,"
        " created BIGINT NOT NULL)"},
    {1, "CREATE TABLE login_keys ("
        " key_digest TEXT PRIMARY KEY,"
        " account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " expires BIGINT NOT NULL)"},
    {1, "CREATE TABLE reset_tokens ("
        " token_digest TEXT PRIMARY KEY,"
        " account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " expires BIGINT NOT NULL,"
        " used INTEGER NOT NULL DEFAULT 0)"},
    {1, "CREATE TABLE address_events ("
        " kind TEXT NOT NULL, address TEXT NOT NULL, at BIGINT NOT NULL)"},
    {1, "CREATE INDEX address_events_by_address ON address_events(kind, address, at)"},
    {1, "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)"},
};

// Replaces the first marker with the key column of the back-end; a statement without one comes
// back unchanged.
std::string ForDialect(std::string sql, Dialect dialect) {
  const std::string marker = "{id}";
  std::size_t at = sql.find(marker);
  if (at != std::string::npos)
    sql.replace(at, marker.size(),
                dialect == Dialect::Sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY");
  return sql;
}

// A database null counts as 0. Migrate depends on this: MAX over an empty table gives one row
// holding null, which then reads as version 0. A cell that is not a number makes stoll throw.
long long Number(const std::optional<std::string>& cell) { return cell ? std::stoll(*cell) : 0; }
std::string Text(const std::optional<std::string>& cell) { return cell ? *cell : std::string(); }

}  // namespace

AccountStore::AccountStore(std::unique_ptr<Database> database) : m_database(std::move(database)) {
  // Must run before the statements below, because it creates the settings table they use.
  Migrate();
  // A new random value is offered at each start, but the conflict clause keeps the first one
  // stored. Reading it back, and not using the value just made, gives instances on one database
  // the same secret.
  Run("INSERT INTO settings(name, value) VALUES('form_secret', $1) ON CONFLICT (name) DO NOTHING",
      {RandomHex(32)});
  m_secret = Text(Run("SELECT value FROM settings WHERE name = 'form_secret'").rows.at(0).at(0));
}

SqlResult AccountStore::Run(const std::string& sql, const std::vector<SqlValue>& params) {
  SqlResult result;
  m_database->With([&](Connection& connection) { result = connection.Run(sql, params); });
  return result;
}

void AccountStore::Migrate() {
  Dialect dialect = m_database->GetDialect();
  // The statements inside use the connection handed in. The member Run would borrow another one,
  // outside this transaction and its lock.
  m_database->WithMigrationLock([&](Connection& connection) {
    connection.Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    SqlResult found = connection.Run("SELECT MAX(version) FROM schema_version");
    int current = found.rows.empty() ? 0 : static_cast<int>(Number(found.rows[0][0]));
    int reached = current;
    for (const Migration& m : kMigrations) {
      // Compared with the version found at the start, not with reached: after the first entry of
      // version 1 reached is already 1, and the other tables of that version would be skipped.
      if (m.version <= current) continue;
      connection.Run(ForDialect(m.sql, dialect));
      reached = m.version;
    }
    // Adds a row and leaves the older ones, which is why the version is read with MAX. A database
    // already up to date gets no row.
    if (reached != current)
      connection.Run("INSERT INTO schema_version(version) VALUES($1)", {static_cast<long long>(reached)});
  });
}

int AccountStore::SchemaVersion() {
  return static_cast<int>(Number(Run("SELECT MAX(version) FROM schema_version").rows.at(0).at(0)));
}

bool AccountStore::CreateAccount(const std::string& name, const std::string& passwordHash,
                                 const std::string& email, long long now) {
  // The UNIQUE constraint decides, with no SELECT beforehand that another request could overtake;
  // a taken name changes 0 rows.
  return Run("INSERT INTO accounts(name, password_hash, email, created) VALUES($1, $2, $3, $4)"
             " ON CONFLICT (name) DO NOTHING",
             {name, passwordHash, email, now})
             .changed == 1;
}

std::optional<Account> AccountStore::FindAccount(const std::string& name) {
  SqlResult result =
      Run("SELECT id, name, password_hash, email, locked_until FROM accounts WHERE name = $1", {name});
  if (result.rows.empty()) return std::nullopt;
  const SqlRow& row = result.rows[0];
  // Filled by position, so the SELECT list must keep the order of the fields in Account.
  return Account{Number(row[0]), Text(row[1]), Text(row[2]), Text(row[3]), Number(row[4])};
}

void AccountStore::SetPasswordHash(long long id, const std::string& hash) {
  Run("UPDATE accounts SET password_hash = $2, failed_logins = 0, locked_until = 0 WHERE id = $1",
      {id, hash});
}

bool AccountStore::ReplacePasswordHash(long long id, const std::string& old, const std::string& hash) {
  // Naming the old hash in the WHERE makes this a compare and set. Unlike SetPasswordHash it
  // leaves locked_until as it is.
  return Run("UPDATE accounts SET password_hash = $3, failed_logins = 0"
             " WHERE id = $1 AND password_hash = $2",
             {id, old, hash})
             .changed == 1;
}

void AccountStore::RecordFailedLogin(long long id, int limit, long long lockUntil) {
  // Counting and reading back in one statement gives each of several simultaneous failures its own
  // number. With limit 5 the fifth gets 5, sets the lock and restarts the count at 0. An id
  // without an account returns no row and nothing follows.
  SqlResult counted =
      Run("UPDATE accounts SET failed_logins = failed_logins + 1 WHERE id = $1 RETURNING failed_logins",
          {id});
  if (!counted.rows.empty() && Number(counted.rows[0][0]) >= limit)
    Run("UPDATE accounts SET failed_logins = 0, locked_until = $2 WHERE id = $1", {id, lockUntil});
}

void AccountStore::ClearFailedLogins(long long id) {
  // The second condition spares a write when the count is already 0, as after a login with no
  // failure before it.
  Run("UPDATE accounts SET failed_logins = 0 WHERE id = $1 AND failed_logins <> 0", {id});
}

void AccountStore::AddLoginKey(const std::string& keyDigest, long long accountId, long long expires) {
  Run("INSERT INTO login_keys(key_digest, account_id, expires) VALUES($1, $2, $3)",
      {keyDigest, accountId, expires});
}

std::optional<std::string> AccountStore::NameForKey(const std::string& keyDigest, long long now) {
  // A key ends at its expiry second: with expires 100 it works at 99 and no longer at 100. Prune
  // deletes by the same bound, so it removes no key that still works here.
  SqlResult result = Run(
      "SELECT a.name FROM login_keys k JOIN accounts a ON a.id = k.account_id"
      " WHERE k.key_digest = $1 AND k.expires > $2",
      {keyDigest, now});
  if (result.rows.empty()) return std::nullopt;
  return Text(result.rows[0][0]);
}

void AccountStore::AddResetToken(const std::string& tokenDigest, long long accountId,
                                 long long expires) {
  Run("INSERT INTO reset_tokens(token_digest, account_id, expires) VALUES($1, $2, $3)",
      {tokenDigest, accountId, expires});
}

bool AccountStore::ResetTokenUsable(const std::string& tokenDigest, long long now) {
  // Merely looks: the token stays unused, and a yes can be outdated by the time TakeResetToken is
  // called, whose own answer decides.
  return !Run("SELECT 1 FROM reset_tokens WHERE token_digest = $1 AND used = 0 AND expires > $2",
              {tokenDigest, now})
              .rows.empty();
}

std::optional<long long> AccountStore::TakeResetToken(const std::string& tokenDigest, long long now) {
  // Test and mark are one UPDATE, so of two calls with the same token one gets the account and the
  // other no row.
  SqlResult result = Run(
      "UPDATE reset_tokens SET used = 1 WHERE token_digest = $1 AND used = 0 AND expires > $2"
      " RETURNING account_id",
      {tokenDigest, now});
  if (result.rows.empty()) return std::nullopt;
  return Number(result.rows[0][0]);
}

int AccountStore::CountEvents(const std::string& kind, const std::string& address, long long since) {
  // An event exactly at since is left out. COUNT gives one row even when nothing matches, so at(0)
  // finds it.
  return static_cast<int>(Number(
      Run("SELECT COUNT(*) FROM address_events WHERE kind = $1 AND address = $2 AND at > $3",
          {kind, address, since})
          .rows.at(0)
          .at(0)));
}

void AccountStore::AddEvent(const std::string& kind, const std::string& address, long long now) {
  Run("INSERT INTO address_events(kind, address, at) VALUES($1, $2, $3)", {kind, address, now});
}

void AccountStore::Prune(long long now, long long eventsBefore) {
  Run("DELETE FROM login_keys WHERE expires <= $1", {now});
  Run("DELETE FROM reset_tokens WHERE expires <= $1", {now});
  Run("DELETE FROM address_events WHERE at <= $1", {eventsBefore});
}

}  // namespace motavo
