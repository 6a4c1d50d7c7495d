#include "io/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tarnwell {
namespace {

using namespace std::chrono_literals;

TEST(BoundedWaitTest, AWakeUpEndsTheWait) {
  std::atomic<int> word{0};
  std::thread changer([&] {
    std::this_thread::sleep_for(20ms);
    word.store(1, std::memory_order_release);
    WakeWaiters(word);
  });
  WaitWhileEqual(word, 0);
  EXPECT_EQ(word.load(), 1);
  changer.join();
}

// The word changes and nobody wakes the waiter, as when a wake-up is lost:
// the wait still ends, within its bound, not never.
TEST(BoundedWaitTest, ALostWakeUpCostsMillisecondsNotAHang) {
  std::atomic<int> word{0};
  std::atomic<bool> waited{false};
  std::thread waiter([&] {
    WaitWhileEqual(word, 0);
    waited = true;
  });
  std::this_thread::sleep_for(30ms);  // the waiter sleeps in the kernel by now
  const auto changed = std::chrono::steady_clock::now();
  word.store(1, std::memory_order_release);
  while (!waited && std::chrono::steady_clock::now() - changed < 2s) std::this_thread::sleep_for(1ms);
  const auto took = std::chrono::steady_clock::now() - changed;
  EXPECT_TRUE(waited.load());
  EXPECT_LT(took, 500ms);
  waiter.join();
}

}  // namespace
}  // namespace tarnwell
