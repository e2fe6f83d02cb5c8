// The bound on password hashes computed at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "HashSlots.h"

namespace motavo {
namespace {

TEST(HashSlots, NeverRunsMoreThanItsSlotsAndLetsEveryoneThrough) {
  for (unsigned slots : {1u, 2u, 3u}) {
    SCOPED_TRACE(slots);
    HashSlots gate(slots);
    std::atomic<int> inside{0}, most{0}, done{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 10; ++i)
      threads.emplace_back([&] {
        int result = gate.Run([&] {
          int now = ++inside;
          // A failed exchange reloads `seen` with the current maximum, so the loop ends once `now`
          // is stored or another thread has stored a value at least as large.
          for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          // Holding the slot for 5 ms makes the ten calls overlap; if each returned at once, the
          // threads might run one after another and the bound would go untested.
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          --inside;
          return 1;
        });
        done += result;
      });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(done.load(), 10);
    EXPECT_LE(most.load(), static_cast<int>(slots));
  }
  EXPECT_GE(HashSlots(0).Count(), 1u) << "0 means one per core";
}

TEST(HashSlots, ASlotIsGivenBackWhenTheWorkThrows) {
  HashSlots gate(1);
  EXPECT_THROW(gate.Run([]() -> int { throw std::runtime_error("out of memory"); }), std::runtime_error);
  // Returns at all only if the throwing call released the single slot.
  EXPECT_EQ(gate.Run([] { return 7; }), 7) << "the only slot stayed taken";
}

}  // namespace
}  // namespace motavo
