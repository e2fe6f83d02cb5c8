#pragma once
// The program's one way into database.db. Every call opens the file, runs in a
// transaction of its own and closes it again, so no connection stays open
// while the user works in a dialog. SQL text and stored values are GBK.
#include <functional>
#include <string>
#include <vector>

#include "data/CellStore.h"

struct sqlite3;
struct sqlite3_stmt;

// What a query yields, in the layout of SQLite's get-table interface: a header
// row of column names (or aliases), then the rows. A SQL NULL is an absent
// cell. The connection is already closed when the caller gets the table, so
// no reader can forget to close it.
class ResultTable {
 public:
  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }

  // The GBK bytes of a data cell, or nullptr for NULL and out-of-range cells.
  const char* Cell(int row, int column) const;
  std::wstring Text(int row, int column) const;  // absent cell: ""
  double Number(int row, int column) const;      // absent cell: 0
  int Integer(int row, int column) const;        // absent cell: 0
  std::wstring Header(int column) const;

  // A column the program works out itself, put in before `column` (at the
  // end when beyond); one GBK cell per row, a row past the last cell absent.
  // The queried cells stay where they are, so a large table takes it at once.
  void InsertColumn(int column, const std::wstring& header, CellStore cells);

 private:
  friend class CCarDatabase;
  // Steps a prepared statement to its end and adds its rows; SQLITE_DONE, or
  // the code that stopped it (the table is then incomplete).
  int ReadRows(sqlite3_stmt* statement);

  int m_rows = 0;
  int m_columns = 0;  // shown: queried and worked out
  int m_queried = 0;
  // (rows + 1) * columns cells, header first; a NULL is an absent cell.
  CellStore m_cells;
  struct WorkedColumn {
    std::wstring header;
    CellStore cells;  // per row
  };
  std::vector<WorkedColumn> m_worked;
  // Per shown column its source: a queried column, or m_queried + the
  // index of a worked-out one; empty while there is none of those.
  std::vector<int> m_sources;
};

class CCarDatabase {
 public:
  // folder: the program folder, with a trailing backslash.
  explicit CCarDatabase(std::wstring folder);

  // Runs one statement (or several) in a transaction; true when it was
  // committed. A failure shows SQLite's message and discards the transaction.
  bool Execute(const std::wstring& sql);
  // One statement whose "?" marks take the user's texts as bound parameters.
  bool Execute(const std::wstring& sql, const std::vector<std::wstring>& parameters);
  // The row ID of the last row inserted by the last Execute, read on that
  // call's own connection before it closed (another query could never see
  // it); 0 when that call failed or inserted nothing.
  long long LastInsertID() const { return m_lastInsertId; }

  // The statements of one user action that writes several rows, run by
  // `statements` through the Transaction it is handed; they are committed
  // together when every one succeeded and `statements` returned true, and
  // otherwise none is. The first statement that fails shows SQLite's message
  // once; nothing after it reaches the database.
  class Transaction {
   public:
    // One statement; "?" marks take the texts as bound parameters.
    bool Execute(const std::wstring& sql, const std::vector<std::wstring>& parameters = {});
    // The row ID of this transaction's last insert, for the statements after it.
    long long LastInsertID() const;

   private:
    friend class CCarDatabase;
    explicit Transaction(CCarDatabase& database) : m_database(database) {}
    CCarDatabase& m_database;
  };
  bool ExecuteTogether(const std::function<bool(Transaction&)>& statements);

  // A query that fails yields an empty table and shows nothing.
  ResultTable Query(const std::wstring& sql);
  ResultTable Query(const std::wstring& sql, const std::vector<std::wstring>& parameters);
  // Several queries in one transaction on one connection: they read the same
  // state of the file, and the pages the first one read are still in SQLite's
  // cache for the next. One table per query, in order.
  std::vector<ResultTable> QueryTogether(const std::vector<std::wstring>& queries);

  std::wstring Path() const { return m_path; }

 private:
  void Open();
  bool RunStatement(const char* sql);
  // The rows of every statement in `sql`, added to `table`; false when one fails.
  bool ReadStatements(const std::string& sql, ResultTable& table);
  bool RunBound(const std::string& sql, const std::vector<std::wstring>& parameters,
                ResultTable* table);
  bool Commit();
  void Close();
  void Fail();

  std::wstring m_path;
  sqlite3* m_db = nullptr;
  long long m_lastInsertId = 0;
};

// The process-wide instance, on the program folder.
CCarDatabase& AppDatabase();

// The database file's name inside the program folder.
constexpr const wchar_t* kDatabaseFileName = L"database.db";
