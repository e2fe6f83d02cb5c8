#pragma once
// What an import of fill-ups from a comma-separated file would store, worked
// out before anything is written, without any window. The file is the fuel
// file of Motavo's own export or one with the usual column names: 日期,
// 里程 or 里程表, 升 or 油量, 单价, 金额, and optionally 燃油信息, 备注, 加满.
// A line is refused whole, with its line number and the reason; a fill-up
// with the date and reading of one stored already (or of an earlier line) is
// a duplicate and skipped.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ImportedFillUp {
  int line = 0;
  std::string date;  // "YYYY-MM-DD"
  int odometer = 0;
  double litres = 0;
  double price = 0;
  double cost = 0;
  std::string fuelInfo;  // UTF-8
  std::string comments;  // UTF-8
  bool isFull = true;
};

struct RefusedLine {
  int line = 0;
  std::wstring reason;
};

struct FuelImportPlan {
  // Set when the file as a whole cannot be read; nothing else is then set.
  std::wstring fileError;
  std::vector<ImportedFillUp> rows;  // to add, in file order
  int duplicates = 0;
  std::vector<RefusedLine> refused;
};

struct StoredFillUpKey {
  std::string date;
  int odometer = 0;
};

// The GBK length in bytes of a UTF-8 text, or nullopt when GBK cannot carry
// it (the database keeps GBK); the caller supplies the code page.
using GbkLength = std::function<std::optional<std::size_t>(const std::string& utf8)>;

// The fuel information a form takes: at most this many GBK bytes.
constexpr std::size_t kFuelInfoLimit = 50;

// utf8Text: the whole file, already in UTF-8 (a byte-order mark is allowed).
FuelImportPlan PlanFuelImport(const std::string& utf8Text,
                              const std::vector<StoredFillUpKey>& stored,
                              const GbkLength& gbkLength);
