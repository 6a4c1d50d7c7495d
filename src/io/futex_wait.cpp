#include "io/futex_wait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace tarnwell {
namespace {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the kernel waits on the atomic's own word");

// About a microsecond: long enough for a hand-off between two threads that
// both run, far shorter than a sleep and a wake-up.
constexpr int kSpins = 64;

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
    // Returns at a wake-up, at once when the word no longer holds `old`, or
    // at a signal (EINTR) or a spurious wake-up: each time the loop looks again.
    ::syscall(SYS_futex, Word(word), FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
  }
}

void WakeWaiters(std::atomic<int>& word) {
  ::syscall(SYS_futex, Word(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace tarnwell
