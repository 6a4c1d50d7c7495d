/*
 * Starts a thread while a KeepSignalsFromNewThreads guard is alive and checks that ending signals
 * are blocked in it while its own fault signals stay open; a second test compares the starting
 * thread's mask before and after the guard.
 */
#include "io/thread_signal_mask.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace tarnwell {
namespace {

sigset_t MaskOfThisThread() {
  sigset_t mask;
  // With a null new set the first argument is ignored and the mask is only read.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return mask;
}

TEST(KeepSignalsFromNewThreadsTest, ANewThreadTakesOnlyItsOwnFaults) {
  sigset_t mask;
  {
    const KeepSignalsFromNewThreads quiet;
    std::thread([&] { mask = MaskOfThisThread(); }).join();
  }
  for (const int ending : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH}) {
    EXPECT_EQ(sigismember(&mask, ending), 1) << "signal " << ending;
  }
  for (const int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) {
    EXPECT_EQ(sigismember(&mask, fault), 0) << "signal " << fault;
  }
}

TEST(KeepSignalsFromNewThreadsTest, TheStartingThreadGetsItsMaskBack) {
  const sigset_t before = MaskOfThisThread();
  { const KeepSignalsFromNewThreads quiet; }
  const sigset_t after = MaskOfThisThread();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
    // Compared with the earlier mask, not with 0: the test program may have been started with some
    // of these blocked.
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << "signal " << signal;
  }
}

}  // namespace
}  // namespace tarnwell
