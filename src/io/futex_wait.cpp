#include "io/bounded_wait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace tarnwell {
namespace {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the kernel waits on the atomic's own word");

constexpr int kSpins = 64;
constexpr long kSleepNanoseconds = 5'000'000;

const int* Word(const std::atomic<int>& word) { return reinterpret_cast<const int*>(&word); }

}  // namespace

void WaitWhileEqual(const std::atomic<int>& word, int old) {
  for (int spin = 0; spin < kSpins; ++spin) {
    if (word.load(std::memory_order_acquire) != old) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  while (word.load(std::memory_order_acquire) == old) {
    const timespec bound{0, kSleepNanoseconds};
    // Returns at a wake-up, when the word has changed already, at the bound
    // or at a signal: each time the loop looks again.
    ::syscall(SYS_futex, Word(word), FUTEX_WAIT_PRIVATE, old, &bound, nullptr, 0);
  }
}

void WakeWaiters(std::atomic<int>& word) {
  ::syscall(SYS_futex, Word(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace tarnwell
