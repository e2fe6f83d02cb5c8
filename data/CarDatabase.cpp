#include "data/CarDatabase.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "data/DataReporter.h"
#include "sqlite3.h"
#include "win/NumberText.h"
#include "win/Paths.h"
#include "win/Text.h"

namespace {
// Runs a statement whose rows nobody reads; SQLITE_DONE or the code that ended it.
int StepToEnd(sqlite3_stmt* statement) {
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  return step;
}
}  // namespace

const char* ResultTable::Cell(int row, int column) const {
  if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return nullptr;
  const int source = m_sources.empty() ? column : m_sources[static_cast<std::size_t>(column)];
  if (source >= m_queried) {
    return m_worked[static_cast<std::size_t>(source - m_queried)].cells.At(
        static_cast<std::size_t>(row));
  }
  return m_cells.At(static_cast<std::size_t>(row + 1) * static_cast<std::size_t>(m_queried) +
                   static_cast<std::size_t>(source));
}

std::wstring ResultTable::Text(int row, int column) const { return FromGbk(Cell(row, column)); }

double ResultTable::Number(int row, int column) const {
  return CellNumber(Cell(row, column));
}

int ResultTable::Integer(int row, int column) const {
  const char* cell = Cell(row, column);
  return cell ? std::atoi(cell) : 0;
}

std::wstring ResultTable::Header(int column) const {
  if (column < 0 || column >= m_columns) return {};
  const int source = m_sources.empty() ? column : m_sources[static_cast<std::size_t>(column)];
  if (source >= m_queried) return m_worked[static_cast<std::size_t>(source - m_queried)].header;
  return FromGbk(m_cells.At(static_cast<std::size_t>(source)));
}

int ResultTable::ReadRows(sqlite3_stmt* statement) {
  const int columns = sqlite3_column_count(statement);
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    // The names come before the table's first row, from its statement; every
    // later statement must have as many columns, as get-table demands.
    if (m_rows == 0) {
      m_columns = m_queried = columns;
      for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(statement, c);
        m_cells.Add(name ? name : "");
      }
    } else if (columns != m_queried) {
      return SQLITE_ERROR;
    }
    for (int c = 0; c < columns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
      if (text) {
        m_cells.Add({text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))});
      } else if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
        m_cells.AddNull();
      } else {
        return SQLITE_NOMEM;  // a value SQLite could not turn into text
      }
    }
    ++m_rows;
  }
  return step;
}

void ResultTable::InsertColumn(int column, const std::wstring& header, CellStore cells) {
  if (m_rows == 0) return;
  if (m_sources.empty())
    for (int c = 0; c < m_columns; ++c) m_sources.push_back(c);
  const int at = std::clamp(column, 0, m_columns);
  m_sources.insert(m_sources.begin() + at, m_queried + static_cast<int>(m_worked.size()));
  m_worked.push_back({header, std::move(cells)});
  ++m_columns;
}

CCarDatabase::CCarDatabase(std::wstring folder) : m_path(std::move(folder) + kDatabaseFileName) {}

void CCarDatabase::Fail() {
  DataReports().ReportDatabaseError(FromGbk(sqlite3_errmsg(m_db)));
  Close();
}

void CCarDatabase::Open() {
  // SQLite takes the path as UTF-8, so a folder with Chinese characters works.
  if (sqlite3_open(ToUtf8(m_path).c_str(), &m_db) != SQLITE_OK) {
    Fail();
    ExitProcess(1);
  }
}

void CCarDatabase::Close() {
  if (!m_db) return;
  if (sqlite3_close(m_db) != SQLITE_OK)
    DataReports().ReportDatabaseError(FromGbk(sqlite3_errmsg(m_db)));
  m_db = nullptr;
}

bool CCarDatabase::RunStatement(const char* sql) {
  if (!m_db) return false;
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    sqlite3_free(error);
    Fail();
    return false;
  }
  return true;
}

bool CCarDatabase::ReadStatements(const std::string& sql, ResultTable& table) {
  // Each statement of the text in turn, as get-table runs them; one that is
  // only blanks or a comment prepares to nothing and is passed over.
  const char* next = sql.c_str();
  while (*next) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, next, -1, &statement, &next) != SQLITE_OK) return false;
    if (!statement) continue;
    const int step = table.ReadRows(statement);
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE) return false;
  }
  return true;
}

bool CCarDatabase::RunBound(const std::string& sql, const std::vector<std::wstring>& parameters,
                            ResultTable* table) {
  // A query that fails shows nothing, as get-table does; a change shows SQLite's message.
  auto fail = [this, table] {
    if (table)
      Close();
    else
      Fail();
    return false;
  };
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement,
                         nullptr) != SQLITE_OK) {
    return fail();
  }
  int index = 1;
  for (const std::wstring& parameter : parameters) {
    std::string bytes = ToGbk(parameter);
    sqlite3_bind_text(statement, index++, bytes.c_str(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
  }
  const int step = table ? table->ReadRows(statement) : StepToEnd(statement);
  sqlite3_finalize(statement);
  if (step != SQLITE_DONE) {
    if (table) *table = ResultTable();
    return fail();
  }
  return true;
}

// Commits the open transaction and keeps the new row's ID, which the
// connection forgets when it closes.
bool CCarDatabase::Commit() {
  if (!RunStatement("commit transaction;")) return false;
  m_lastInsertId = sqlite3_last_insert_rowid(m_db);
  return true;
}

bool CCarDatabase::Execute(const std::wstring& sql) {
  m_lastInsertId = 0;
  Open();
  bool committed = RunStatement("begin transaction;") && RunStatement(ToGbk(sql).c_str()) &&
                   Commit();
  Close();
  return committed;
}

bool CCarDatabase::Execute(const std::wstring& sql, const std::vector<std::wstring>& parameters) {
  m_lastInsertId = 0;
  Open();
  bool committed = RunStatement("begin transaction;") &&
                   RunBound(ToGbk(sql), parameters, nullptr) && Commit();
  Close();
  return committed;
}

bool CCarDatabase::Transaction::Execute(const std::wstring& sql,
                                        const std::vector<std::wstring>& parameters) {
  // After a failure the connection is closed and nothing more is sent.
  if (!m_database.m_db) return false;
  return m_database.RunBound(ToGbk(sql), parameters, nullptr);
}

long long CCarDatabase::Transaction::LastInsertID() const {
  return m_database.m_db ? sqlite3_last_insert_rowid(m_database.m_db) : 0;
}

bool CCarDatabase::ExecuteTogether(const std::function<bool(Transaction&)>& statements) {
  m_lastInsertId = 0;
  Open();
  bool committed = false;
  if (RunStatement("begin transaction;")) {
    Transaction transaction(*this);
    // Closing a connection whose transaction is still open discards it.
    committed = statements(transaction) && m_db && Commit();
  }
  Close();
  return committed;
}

ResultTable CCarDatabase::Query(const std::wstring& sql) {
  return std::move(QueryTogether({sql}).front());
}

std::vector<ResultTable> CCarDatabase::QueryTogether(const std::vector<std::wstring>& queries) {
  std::vector<ResultTable> tables(queries.size());
  Open();
  if (!RunStatement("begin transaction;")) return tables;
  // A failed query shows nothing: the reader sees an empty table.
  for (std::size_t i = 0; i < queries.size(); ++i)
    if (!ReadStatements(ToGbk(queries[i]), tables[i])) tables[i] = ResultTable();
  RunStatement("commit transaction;");
  Close();
  return tables;
}

ResultTable CCarDatabase::Query(const std::wstring& sql,
                                const std::vector<std::wstring>& parameters) {
  ResultTable table;
  Open();
  if (RunStatement("begin transaction;") && RunBound(ToGbk(sql), parameters, &table))
    RunStatement("commit transaction;");
  Close();
  return table;
}

CCarDatabase& AppDatabase() {
  static CCarDatabase database(GetAppDirectory());
  return database;
}
