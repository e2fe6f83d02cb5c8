#include "HashSlots.h"

#include <thread>

namespace motavo {

HashSlots::HashSlots(unsigned slots) : m_slots(slots) {
  if (m_slots == 0) m_slots = std::thread::hardware_concurrency();
  if (m_slots == 0) m_slots = 1;
}

void HashSlots::Enter() {
  std::unique_lock<std::mutex> lock(m_mutex);
  unsigned long long ticket = m_nextTicket++;
  // Tickets enter in the order they were taken: ticket t once t runs have ended
  // below the slot count.
  m_turn.wait(lock, [&] { return ticket < m_left + m_slots; });
}

void HashSlots::Leave() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_left;
  }
  m_turn.notify_all();
}

}  // namespace motavo
