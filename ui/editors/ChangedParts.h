#pragma once
// The parts changed during one visit, as the maintenance editor lists them:
// rows loaded with the visit and rows picked in the form, newest at the top.
// It also remembers which loaded rows the user took off, so that a save can
// delete them from the store.
#include <cstddef>
#include <string>
#include <vector>

struct ChangedPart {
  // A loaded row: its ChangedPartsLog ID. A picked row: its PartsBook ID.
  int id = 0;
  int quantity = 0;
  std::wstring name;
  std::wstring number;
  std::wstring cost;  // "%.2f"
  std::wstring comments;
  bool loaded = false;
  // Which row this is, whatever order the list shows: given when the row
  // is added, never reused.
  int key = 0;
};

class ChangedParts {
 public:
  // Rows are listed newest first: each new row goes to the top, with a key
  // of its own.
  void AddAtTop(ChangedPart part);
  // Takes the row of that key off the list and returns it; an unknown key
  // takes nothing.
  ChangedPart RemoveKey(int key);

  // Top to bottom, as shown.
  const std::vector<ChangedPart>& Rows() const { return m_rows; }
  // The rows a save inserts, from the last row shown to the first: those
  // picked in the form (the loaded ones are stored already).
  std::vector<ChangedPart> ToInsert() const;
  // ChangedPartsLog IDs of the loaded rows the user took off.
  const std::vector<int>& RemovedLoaded() const { return m_removedLoaded; }

 private:
  std::vector<ChangedPart> m_rows;
  std::vector<int> m_removedLoaded;
  int m_nextKey = 1;
};
