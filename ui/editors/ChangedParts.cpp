#include "ui/editors/ChangedParts.h"

void ChangedParts::AddAtTop(ChangedPart part) { m_rows.insert(m_rows.begin(), std::move(part)); }

ChangedPart ChangedParts::Remove(std::size_t index) {
  if (index >= m_rows.size()) return {};
  ChangedPart part = m_rows[index];
  m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
  if (part.loaded) m_removedLoaded.push_back(part.id);
  return part;
}

std::vector<ChangedPart> ChangedParts::ToInsert() const {
  std::vector<ChangedPart> picked;
  for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row)
    if (!row->loaded) picked.push_back(*row);
  return picked;
}
