#include "io/futex_wait.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace tarnwell {
namespace {

using namespace std::chrono_literals;

TEST(FutexWaitTest, AWakeUpEndsTheWait) {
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

TEST(FutexWaitTest, AWordChangedAlreadyEndsTheWaitAtOnce) {
  std::atomic<int> word{1};
  WaitWhileEqual(word, 0);
  EXPECT_EQ(word.load(), 1);
}

long VoluntarySwitchesOfThisThread() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// A paused scan's reading threads wait this way for their buffers: they
// sleep until the buffer comes back, rather than wake on a timer.
TEST(FutexWaitTest, AWaitingThreadSleepsUntilWoken) {
  std::atomic<int> word{0};
  std::promise<long> switches;
  std::thread waiter([&] {
    const long before = VoluntarySwitchesOfThisThread();
    WaitWhileEqual(word, 0);
    switches.set_value(VoluntarySwitchesOfThisThread() - before);
  });
  std::this_thread::sleep_for(500ms);
  word.store(1, std::memory_order_release);
  WakeWaiters(word);
  const long woke = switches.get_future().get();
  waiter.join();
  // One sleep; a spurious wake-up or two at most.
  EXPECT_LE(woke, 3) << "the waiter woke " << woke << " times in 500 ms";
}

// The first core this process may run on.
int FirstAllowedCore() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 0;
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &cores)) return core;
  }
  return 0;
}

void RunOn(int core) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
}

// Two threads hand a word back and forth many times on one core that busy
// threads share with them, which is where a wait that spins or yields loses
// its time slice to the load at every hand-off (12.6 ms each were seen), and
// where a lost wake-up would hang a waiter that has no timeout. Every
// hand-off must arrive, and all of them within a bound that only sleeping
// and being woken meets: here 2,000 took 51 ms, and 11.2 s through
// std::atomic::wait, which yields before it sleeps.
TEST(FutexWaitTest, HandOffsUnderLoadNeitherSpinNorGetLost) {
  constexpr int kRounds = 2000;
  constexpr int kStop = -1;
  const int core = FirstAllowedCore();
  std::atomic<bool> loaded{true};
  std::vector<std::thread> load;
  for (int i = 0; i < 2; ++i) {
    load.emplace_back([&] {
      RunOn(core);
      while (loaded.load(std::memory_order_relaxed)) {
      }
    });
  }
  // A hands 2i + 1 to B, and B answers with 2i + 2.
  std::atomic<int> turn{0};
  std::atomic<int> answered{0};
  std::thread a([&] {
    RunOn(core);
    for (int i = 0; i < kRounds; ++i) {
      if (turn.load() == kStop) return;
      turn.store(2 * i + 1, std::memory_order_release);
      WakeWaiters(turn);
      WaitWhileEqual(turn, 2 * i + 1);
    }
  });
  std::thread b([&] {
    RunOn(core);
    for (int i = 0; i < kRounds; ++i) {
      WaitWhileEqual(turn, 2 * i);
      if (turn.load() == kStop) return;
      turn.store(2 * i + 2, std::memory_order_release);
      answered.store(i + 1, std::memory_order_relaxed);
      WakeWaiters(turn);
    }
  });
  const auto start = std::chrono::steady_clock::now();
  const auto bound = start + 5s;
  while (answered.load() < kRounds && std::chrono::steady_clock::now() < bound) std::this_thread::sleep_for(5ms);
  const auto took = std::chrono::steady_clock::now() - start;
  const int done = answered.load();
  // Past the bound: a stop that ends both waits, so that the test ends and tells.
  turn.store(kStop);
  WakeWaiters(turn);
  a.join();
  b.join();
  loaded = false;
  for (std::thread& thread : load) thread.join();
  EXPECT_EQ(done, kRounds) << "hand-offs that arrived within 5 s";
  EXPECT_LT(took, 5s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

}  // namespace
}  // namespace tarnwell
