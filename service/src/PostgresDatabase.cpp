/*
 * Runs the service's SQL on PostgreSQL through libpq. OpenPostgres builds a database that opens
 * one connection at once and puts it in a pool; work then borrows a connection through With and
 * sends its statements with Run. Parameters and results travel as text, and failures surface as
 * std::runtime_error carrying the server's message.
 */
#include <libpq-fe.h>

#include <stdexcept>

#include "Database.h"

namespace motavo {
namespace {

class PostgresConnection final : public Connection {
 public:
  // The destructor does not run when a constructor throws, so the failed handle is finished here.
  // The message is copied first because PQfinish frees the text it points to.
  explicit PostgresConnection(const std::string& url) : m_conn(PQconnectdb(url.c_str())) {
    if (PQstatus(m_conn) != CONNECTION_OK) {
      std::string message = PQerrorMessage(m_conn);
      PQfinish(m_conn);
      throw std::runtime_error("postgresql: " + message);
    }
  }
  ~PostgresConnection() override { PQfinish(m_conn); }
  // PQstatus gives the last state libpq knows, without asking the server.
  bool Healthy() const { return PQstatus(m_conn) == CONNECTION_OK; }

  SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params) override {
    // Sized up front and never grown, since values keeps pointers into these strings until the
    // query has run. A parameter that is neither number nor string keeps its nullptr, which libpq
    // sends as SQL NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (std::holds_alternative<long long>(params[i])) {
        texts[i] = std::to_string(std::get<long long>(params[i]));
        values[i] = texts[i].c_str();
      } else if (std::holds_alternative<std::string>(params[i])) {
        values[i] = std::get<std::string>(params[i]).c_str();
      }
    }
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexecParams(m_conn, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                     nullptr, nullptr, 0),
        PQclear);
    ExecStatusType status = PQresultStatus(result.get());
    // A query that returns no rows still ends in PGRES_TUPLES_OK; PGRES_COMMAND_OK is for
    // statements that cannot return rows.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(std::string("postgresql: ") + PQerrorMessage(m_conn));
    SqlResult out;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
      SqlRow row;
      for (int c = 0; c < PQnfields(result.get()); ++c) {
        if (PQgetisnull(result.get(), r, c))
          row.emplace_back(std::nullopt);
        else
          row.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                       PQgetlength(result.get(), r, c)));
      }
      out.rows.push_back(std::move(row));
    }
    const char* changed = PQcmdTuples(result.get());
    // PQcmdTuples gives text, "3" after an UPDATE of three rows, and an empty string for commands
    // such as BEGIN, which counts as 0.
    out.changed = (changed && *changed) ? std::stoll(changed) : 0;
    return out;
  }

 private:
  PGconn* m_conn;
};

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(std::string url) : m_pool(std::move(url)) {
    // Fail at start, not at the first request.
    m_pool.Give(std::make_unique<PostgresConnection>(m_pool.Target()));
  }
  Dialect GetDialect() const override { return Dialect::Postgres; }

  void With(const std::function<void(Connection&)>& work) override {
    m_pool.With(work, [](PostgresConnection& connection) { return connection.Healthy(); });
  }

  void WithMigrationLock(const std::function<void(Connection&)>& work) override {
    // The lock has no unlock call: COMMIT or ROLLBACK releases it. So work must not end the
    // transaction itself, or a second process waiting here could start too early.
    With([&](Connection& connection) {
      connection.Run("BEGIN");
      try {
        // Any number that only this service uses; held until the transaction ends.
        connection.Run("SELECT pg_advisory_xact_lock(20240824)");
        work(connection);
        connection.Run("COMMIT");
      } catch (...) {
        connection.Run("ROLLBACK");
        throw;
      }
    });
  }

 private:
  ConnectionPool<PostgresConnection> m_pool;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) {
  return std::make_unique<PostgresDatabase>(url);
}

}  // namespace motavo
