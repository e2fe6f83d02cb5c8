#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "Database.h"

namespace motavo {
namespace {

// SQLite lets one connection write at a time and makes the others sleep and
// try again, in steps of up to 100 ms: under many logins at once a few of them
// waited a second. Writers of this process queue here instead, each going
// the moment the one before is done.
std::mutex g_writers;

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
      sqlite3_close(m_db);
      throw std::runtime_error("cannot open " + file + ": " + message);
    }
    // Writers of other pooled connections wait instead of failing at once.
    sqlite3_busy_timeout(m_db, 10000);
    Run("PRAGMA journal_mode=WAL", {});
    Run("PRAGMA foreign_keys=ON", {});
  }
  ~SqliteConnection() override { sqlite3_close(m_db); }

  SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    for (std::size_t i = 0; i < params.size(); ++i) {
      std::string name = "$" + std::to_string(i + 1);
      int index = sqlite3_bind_parameter_index(statement, name.c_str());
      if (index == 0) continue;
      const SqlValue& value = params[i];
      if (std::holds_alternative<long long>(value))
        sqlite3_bind_int64(statement, index, std::get<long long>(value));
      else if (std::holds_alternative<std::string>(value))
        sqlite3_bind_text(statement, index, std::get<std::string>(value).data(),
                          static_cast<int>(std::get<std::string>(value).size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(statement, index);
    }
    // Inside an explicit transaction the connection already holds the write lock.
    std::unique_lock<std::mutex> writer(g_writers, std::defer_lock);
    if (!sqlite3_stmt_readonly(statement) && sqlite3_get_autocommit(m_db)) writer.lock();
    SqlResult result;
    for (;;) {
      int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
      SqlRow row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const unsigned char* text = sqlite3_column_text(statement, c);
        if (text)
          row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                       sqlite3_column_bytes(statement, c)));
        else
          row.emplace_back(std::nullopt);
      }
      result.rows.push_back(std::move(row));
    }
    result.changed = sqlite3_changes(m_db);
    return result;
  }

 private:
  sqlite3* m_db = nullptr;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string file) : m_pool(std::move(file)) {}
  Dialect GetDialect() const override { return Dialect::Sqlite; }

  void With(const std::function<void(Connection&)>& work) override { m_pool.With(work); }

  void WithMigrationLock(const std::function<void(Connection&)>& work) override {
    With([&](Connection& connection) {
      connection.Run("BEGIN IMMEDIATE");
      try {
        work(connection);
        connection.Run("COMMIT");
      } catch (...) {
        connection.Run("ROLLBACK");
        throw;
      }
    });
  }

 private:
  ConnectionPool<SqliteConnection> m_pool;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& folder) {
  std::filesystem::create_directories(folder);
  return std::make_unique<SqliteDatabase>((std::filesystem::path(folder) / "site.db").string());
}

}  // namespace motavo
