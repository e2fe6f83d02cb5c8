#pragma once
// The small interface both back-ends offer: run one statement with bound
// parameters on a connection taken from a pool. SQL is written once, with
// $1, $2, ... placeholders that SQLite and PostgreSQL both read.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace motavo {

using SqlValue = std::variant<std::nullptr_t, long long, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlResult {
  std::vector<SqlRow> rows;
  long long changed = 0;  // rows inserted, updated or deleted
};

enum class Dialect { Sqlite, Postgres };

class Connection {
 public:
  virtual ~Connection() = default;
  // Throws std::runtime_error when the statement fails.
  virtual SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  virtual Dialect GetDialect() const = 0;
  // Runs `work` on a pooled connection; the connection goes back to the pool afterwards.
  virtual void With(const std::function<void(Connection&)>& work) = 0;
  // Runs `work` in one transaction that also holds the migration lock, so that
  // instances starting together migrate one after the other.
  virtual void WithMigrationLock(const std::function<void(Connection&)>& work) = 0;
};

// "postgresql://..." (or "postgres://...") opens PostgreSQL; anything else is
// the folder of the embedded SQLite file.
std::unique_ptr<Database> OpenSqlite(const std::string& folder);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace motavo
