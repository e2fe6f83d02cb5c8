/*
 * Packs cell texts into a few large string blocks and finds each one again through a 32-bit
 * handle. Add stores the bytes with a closing zero, AddHandle records block and offset, and At
 * turns a cell's index back into a pointer. Cells are only appended, so an index is the order of
 * adding.
 */
#include "data/CellStore.h"

#include <algorithm>
#include <stdexcept>

std::string& CellStore::BlockFor(std::size_t bytes) {
  if (!m_blocks.empty()) {
    std::string& last = m_blocks.back();
    if (last.capacity() - last.size() >= bytes && last.size() + bytes <= kLargestBlock)
      return last;
  }
  // Blocks double up to the largest, so a small result stays small.
  std::size_t capacity = m_blocks.empty()
                             ? kFirstBlock
                             : std::min(kLargestBlock, m_blocks.back().capacity() * 2);
  capacity = std::max(capacity, bytes);
  // Block number and offset share the handle's 32 bits, so the number of blocks must stay bounded.
  if (m_blocks.size() >= kMostBlocks) throw std::length_error("CellStore: too many blocks");
  m_blocks.emplace_back();
  m_blocks.back().reserve(capacity);
  return m_blocks.back();
}

void CellStore::Add(std::string_view bytes) {
  const std::size_t end = bytes.find('\0');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  // The extra byte is the closing zero; an empty text still takes it, so At gives "" there and
  // nullptr only for NULL or a bad index.
  std::string& block = BlockFor(bytes.size() + 1);
  const std::size_t offset = block.size();
  block.append(bytes.data(), bytes.size());
  block.push_back('\0');
  // A cell past the largest block's size sits alone at offset 0.
  AddHandle(static_cast<std::uint32_t>(((m_blocks.size() - 1) << kOffsetBits) | offset));
}

void CellStore::AddNull() { AddHandle(kNullHandle); }

void CellStore::AddHandle(std::uint32_t handle) {
  if (m_handles.empty() || m_handles.back().size() == kRun) {
    m_handles.emplace_back();
    m_handles.back().reserve(kRun);
  }
  m_handles.back().push_back(handle);
  ++m_count;
}

const char* CellStore::At(std::size_t index) const {
  if (index >= m_count) return nullptr;
  const std::uint32_t handle = m_handles[index >> kRunBits][index & (kRun - 1)];
  if (handle == kNullHandle) return nullptr;
  const std::string& block = m_blocks[handle >> kOffsetBits];
  return block.data() + (handle & (kLargestBlock - 1));
}
