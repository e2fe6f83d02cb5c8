#pragma once
// The nine record tabs of the main window: caption, list query, captions of
// an empty list and the statement that deletes one record. The list queries
// name their captions as column aliases, so the captions come back in the
// result's header row.
#include <string>
#include <vector>

constexpr int kRecordTabCount = 9;
constexpr int kNewsTab = 8;
constexpr int kServiceCentreTab = 7;
constexpr int kFuelTab = 2;

struct DefaultColumn {
  const wchar_t* caption;
  int width;
};

struct RecordTab {
  const wchar_t* caption;
  // printf format with the car ID (%d) where the list belongs to one car;
  // nullptr for the news tab.
  const wchar_t* listQuery;
  std::vector<DefaultColumn> emptyColumns;
  const wchar_t* deleteStatement;  // with the record's ID (%d)
};

const RecordTab& RecordTabAt(int tab);

// The list query of a tab for one car; empty for the news tab.
std::wstring RecordListQuery(int tab, int carId);
std::wstring DeleteRecordStatement(int tab, int recordId);
