#pragma once
// The cells of a query result: each cell's bytes with a closing NUL, packed
// into a few large blocks that are never moved once written, and a 32-bit
// handle per cell, kept in runs that are never moved either. A result of many
// thousand rows so takes a handful of allocations instead of one (or two) per
// cell, and growing copies nothing: fresh memory costs a page fault per page
// touched, which for a large list is most of its time. No windows.h: it tests
// and fuzzes on its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CellStore {
 public:
  // A text cell; its bytes up to the first NUL are what At gives back.
  void Add(std::string_view bytes);
  void AddNull();  // SQL NULL

  std::size_t Count() const { return m_count; }
  // The cell's NUL-terminated bytes; nullptr for a NULL cell or an index out of range.
  const char* At(std::size_t index) const;

 private:
  // A handle is block << kOffsetBits | offset: blocks of shared cells hold up
  // to 1 MiB, a larger cell gets a block of its own at offset 0.
  static constexpr int kOffsetBits = 20;
  static constexpr std::size_t kLargestBlock = std::size_t{1} << kOffsetBits;
  static constexpr std::size_t kFirstBlock = 4096;
  static constexpr std::uint32_t kNullHandle = 0xFFFFFFFFu;
  static constexpr std::size_t kMostBlocks = (std::size_t{1} << (32 - kOffsetBits)) - 1;

  static constexpr int kRunBits = 12;  // 4096 handles, 16 KiB
  static constexpr std::size_t kRun = std::size_t{1} << kRunBits;

  std::string& BlockFor(std::size_t bytes);
  void AddHandle(std::uint32_t handle);

  std::vector<std::string> m_blocks;  // capacity reserved up front: appending never moves them
  std::vector<std::vector<std::uint32_t>> m_handles;  // runs of kRun, each reserved whole
  std::size_t m_count = 0;
};
