#include "data/CarDatabase.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "data/DataReporter.h"
#include "sqlite3.h"
#include "win/Paths.h"
#include "win/Text.h"

const char* ResultTable::Cell(int row, int column) const {
  if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return nullptr;
  const int source = m_sources.empty() ? column : m_sources[static_cast<std::size_t>(column)];
  if (source >= m_queried) {
    const WorkedColumn& worked = m_worked[static_cast<std::size_t>(source - m_queried)];
    const auto index = static_cast<std::size_t>(row);
    return index < worked.cells.size() ? worked.cells[index].c_str() : nullptr;
  }
  std::size_t index = static_cast<std::size_t>((row + 1) * m_queried + source);
  return m_present[index] ? m_cells[index].c_str() : nullptr;
}

std::wstring ResultTable::Text(int row, int column) const { return FromGbk(Cell(row, column)); }

double ResultTable::Number(int row, int column) const {
  const char* cell = Cell(row, column);
  return cell ? std::atof(cell) : 0.0;
}

int ResultTable::Integer(int row, int column) const {
  const char* cell = Cell(row, column);
  return cell ? std::atoi(cell) : 0;
}

std::wstring ResultTable::Header(int column) const {
  if (column < 0 || column >= m_columns) return {};
  const int source = m_sources.empty() ? column : m_sources[static_cast<std::size_t>(column)];
  if (source >= m_queried) return m_worked[static_cast<std::size_t>(source - m_queried)].header;
  return FromGbk(m_cells[static_cast<std::size_t>(source)]);
}

void ResultTable::InsertColumn(int column, const std::wstring& header,
                               std::vector<std::string> cells) {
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
  int columns = sqlite3_column_count(statement);
  int rows = 0;
  int step = SQLITE_ROW;
  std::vector<std::string> cells;
  std::vector<char> present;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    if (!table) continue;
    if (rows == 0) {
      for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(statement, c);
        cells.emplace_back(name ? name : "");
        present.push_back(1);
      }
    }
    for (int c = 0; c < columns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
      cells.emplace_back(text ? std::string(text, static_cast<std::size_t>(
                                                      sqlite3_column_bytes(statement, c)))
                              : std::string());
      present.push_back(text ? 1 : 0);
    }
    ++rows;
  }
  sqlite3_finalize(statement);
  if (step != SQLITE_DONE) return fail();
  if (table && rows > 0) {
    table->m_rows = rows;
    table->m_columns = table->m_queried = columns;
    table->m_cells = std::move(cells);
    table->m_present = std::move(present);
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
  ResultTable table;
  Open();
  if (!RunStatement("begin transaction;")) return table;
  char** cells = nullptr;
  int rows = 0;
  int columns = 0;
  // A failed get-table shows nothing: the reader sees an empty table.
  if (sqlite3_get_table(m_db, ToGbk(sql).c_str(), &cells, &rows, &columns, nullptr) ==
          SQLITE_OK && rows > 0) {
    std::size_t count = static_cast<std::size_t>((rows + 1) * columns);
    table.m_rows = rows;
    table.m_columns = table.m_queried = columns;
    table.m_cells.reserve(count);
    table.m_present.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      table.m_cells.emplace_back(cells[i] ? cells[i] : "");
      table.m_present.push_back(cells[i] ? 1 : 0);
    }
  }
  sqlite3_free_table(cells);
  RunStatement("commit transaction;");
  Close();
  return table;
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
