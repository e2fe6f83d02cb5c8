#pragma once
// Bounds how many password hashes are computed at once. Each argon2id run
// takes its memory cost (19 MiB by default) and a core for its whole time;
// more runs than cores only share the cores and thrash the caches, so every
// one of them ends later. Waiters are let in first come, first served, so a
// login waits for the ones ahead of it and no longer.
#include <condition_variable>
#include <mutex>

namespace motavo {

class HashSlots {
 public:
  // `slots` 0: one per core.
  explicit HashSlots(unsigned slots);
  unsigned Count() const { return m_slots; }

  template <typename Work>
  auto Run(Work work) {
    Slot slot(*this);
    return work();
  }

 private:
  class Slot {
   public:
    explicit Slot(HashSlots& owner) : m_owner(owner) { m_owner.Enter(); }
    ~Slot() { m_owner.Leave(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    HashSlots& m_owner;
  };
  void Enter();
  void Leave();

  unsigned m_slots;
  std::mutex m_mutex;
  std::condition_variable m_turn;
  unsigned long long m_nextTicket = 0;  // tickets handed out
  unsigned long long m_left = 0;        // runs that have ended
};

}  // namespace motavo
