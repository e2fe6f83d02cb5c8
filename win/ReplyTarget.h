#pragma once
// Where a worker thread sends its answer to a window that may be gone by the
// time the answer is ready. The window sets itself as the target while it
// exists and clears it when it is destroyed; the worker takes a Poster along,
// which posts only while the target is set. Posting and clearing share one
// lock, so once Clear returns no post is still on its way to the old handle
// (which the system may already have given to another window).
#include <windows.h>

#include <memory>
#include <mutex>

class CReplyTarget {
  struct Shared {
    std::mutex lock;
    HWND window = nullptr;
  };

 public:
  // A worker's copy of the target; it stays safe to use after the window and
  // the CReplyTarget are gone.
  class Poster {
   public:
    // Posts to the window while it is the target; false when it is not.
    bool Post(UINT message, WPARAM wParam, LPARAM lParam) const;

   private:
    friend class CReplyTarget;
    explicit Poster(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    std::shared_ptr<Shared> m_shared;
  };

  CReplyTarget() = default;
  ~CReplyTarget() { Clear(); }
  CReplyTarget(const CReplyTarget&) = delete;
  CReplyTarget& operator=(const CReplyTarget&) = delete;

  void Set(HWND window);
  // Drops every later post; waits for a post under way.
  void Clear() { Set(nullptr); }
  Poster MakePoster() const { return Poster(m_shared); }

 private:
  std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
