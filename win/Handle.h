#pragma once
// One owner for every kind of handle the system hands out: each frees what
// it holds, once. A kind is named by a small traits type:
//   Type        the handle type
//   Valid(h)    whether h is a handle to free (files use
//               INVALID_HANDLE_VALUE, most others nullptr, for none)
//   Close(h)    frees it
#include <windows.h>

#include <utility>

template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() = default;
  explicit UniqueHandle(Type handle) : m_handle(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Type Get() const { return m_handle; }
  explicit operator bool() const { return Traits::Valid(m_handle); }
  void Reset(Type handle = Traits::None()) {
    Type old = std::exchange(m_handle, handle);
    if (Traits::Valid(old)) Traits::Close(old);
  }
  // Hands the handle over to a caller who frees it.
  Type Release() { return std::exchange(m_handle, Traits::None()); }

 private:
  Type m_handle = Traits::None();
};

// A kernel object: a file, a process, an event. CreateFile reports failure
// with INVALID_HANDLE_VALUE, most other calls with nullptr; neither is closed.
struct KernelHandleTraits {
  using Type = HANDLE;
  static Type None() { return nullptr; }
  static bool Valid(Type handle) { return handle && handle != INVALID_HANDLE_VALUE; }
  static void Close(Type handle) { CloseHandle(handle); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;
