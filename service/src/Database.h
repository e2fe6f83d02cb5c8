#pragma once
// The small interface both back-ends offer: run one statement with bound
// parameters on a connection taken from a pool. SQL is written once, with
// $1, $2, ... placeholders that SQLite and PostgreSQL both read.
#include <functional>
#include <memory>
#include <mutex>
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

// The idle connections of one back-end, shared by the request threads. A
// connection is made on demand from `target`; one whose work threw, or that
// `healthy` refuses, is dropped instead of going back.
template <typename ConnectionType>
class ConnectionPool {
 public:
  explicit ConnectionPool(std::string target) : m_target(std::move(target)) {}

  void With(const std::function<void(Connection&)>& work,
            const std::function<bool(ConnectionType&)>& healthy = nullptr) {
    std::unique_ptr<ConnectionType> connection = Take();
    work(*connection);
    if (!healthy || healthy(*connection)) Give(std::move(connection));
  }
  void Give(std::unique_ptr<ConnectionType> connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle.push_back(std::move(connection));
  }
  const std::string& Target() const { return m_target; }

 private:
  std::unique_ptr<ConnectionType> Take() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_idle.empty()) {
        std::unique_ptr<ConnectionType> connection = std::move(m_idle.back());
        m_idle.pop_back();
        return connection;
      }
    }
    return std::make_unique<ConnectionType>(m_target);
  }

  std::string m_target;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<ConnectionType>> m_idle;
};

// "postgresql://..." (or "postgres://...") opens PostgreSQL; anything else is
// the folder of the embedded SQLite file.
std::unique_ptr<Database> OpenSqlite(const std::string& folder);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace motavo
