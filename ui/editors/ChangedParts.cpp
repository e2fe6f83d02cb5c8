/*
 * Keeps the visit's part rows newest first and notes which stored rows were taken off.
 */
#include "ui/editors/ChangedParts.h"

void ChangedParts::AddAtTop(ChangedPart part) {
  // Replaces any key the caller had set.
  part.key = m_nextKey++;
  m_rows.insert(m_rows.begin(), std::move(part));
}

ChangedPart ChangedParts::RemoveKey(int key) {
  for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
    if (row->key != key) continue;
    // Copied first, because erase destroys the row.
    ChangedPart part = *row;
    m_rows.erase(row);
    // Only stored rows need a later delete; a picked row just disappears.
    if (part.loaded) m_removedLoaded.push_back(part.id);
    return part;
  }
  // This empty part has key 0, which no row has since keys start at 1.
  return {};
}

std::vector<ChangedPart> ChangedParts::ToInsert() const {
  std::vector<ChangedPart> picked;
  // Going from bottom to top yields the earliest added row first.
  for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row)
    if (!row->loaded) picked.push_back(*row);
  return picked;
}
