#pragma once
#include <atomic>

namespace tarnwell {

// The reading side's hand-off wait: returns once `word` no longer holds
// `old`. It spins a little (a hand-off between two running threads takes
// well under a microsecond) and then sleeps in the kernel until WakeWaiters,
// for as long as it takes: a paused scan's threads do not wake until a
// buffer comes back.
//
// What it guards against is a wait that keeps spinning under load.
// std::atomic::wait of libstdc++ 12 calls sched_yield() in a loop before it
// sleeps; with other processes on the same cores each yield hands the core
// to one of them for its time slice, and a hand-off took 12.6 ms (47 µs with
// a plain futex wait). No sched_yield here, and no timeout.
//
// No wake-up is lost: the waker changes the word and then calls WakeWaiters,
// and the kernel puts the waiter to sleep only if the word still holds `old`
// (compared under the futex's lock), so a change made before the sleep ends
// it at once and one made after it is followed by the wake-up.
void WaitWhileEqual(const std::atomic<int>& word, int old);

// Wakes every thread that waits on `word` in WaitWhileEqual. Call it after
// changing the word.
void WakeWaiters(std::atomic<int>& word);

}  // namespace tarnwell
