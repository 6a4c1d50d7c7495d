#pragma once
#include <atomic>

namespace tarnwell {

/// Returns once `word` no longer holds `old`. The thread sleeps in the
/// kernel, a few milliseconds at a time, so that a wake-up lost between two
/// threads costs a few milliseconds, never a hang: the scan's hand-offs were
/// seen to stall for minutes under load with std::atomic::wait.
void WaitWhileEqual(const std::atomic<int>& word, int old);

/// Wakes every thread that waits on `word` in WaitWhileEqual.
void WakeWaiters(std::atomic<int>& word);

}  // namespace tarnwell
