#include "io/signal_watch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tarnwell {
namespace {

volatile std::sig_atomic_t gOwnHandlerRan = 0;
extern "C" void OwnHandler(int) { gOwnHandlerRan = 1; }

// Puts `handler` on SIGHUP, as a program that starts this one may have, and
// returns what was there.
struct sigaction SetHangUpHandler(void (*handler)(int)) {
  struct sigaction wanted {};
  wanted.sa_handler = handler;
  sigemptyset(&wanted.sa_mask);
  struct sigaction before {};
  sigaction(SIGHUP, &wanted, &before);
  return before;
}

TEST(SignalWatchTest, EndingSignalsAreNotedNotActedOn) {
  SignalWatch watch;
  EXPECT_EQ(watch.endRequest(), 0);
  std::raise(SIGTERM);  // would end the test program without the watch
  EXPECT_EQ(watch.endRequest(), SIGTERM);
  std::raise(SIGHUP);
  EXPECT_EQ(watch.endRequest(), SIGTERM);  // the first one stands
  EXPECT_FALSE(watch.TakeInterrupt());
}

// Every signal that would end the program by default ends it through the
// watch, the terminal restored; each would end the test program without it.
TEST(SignalWatchTest, EverySignalThatEndsTheProgramIsNoted) {
  for (const int signal : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGXCPU, SIGRTMIN, SIGRTMAX}) {
    SignalWatch watch;
    std::raise(signal);
    EXPECT_EQ(watch.endRequest(), signal) << sigabbrev_np(signal);
    EXPECT_EQ(PendingTermination(), signal) << sigabbrev_np(signal);
  }
}

// Under WriteSignalsAsErrors a write to a pipe without a reader and one past
// the file-size limit fail with their errno instead of ending the program.
TEST(WriteSignalsAsErrorsTest, BrokenPipeIsAnErrorNotASignal) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  {
    const WriteSignalsAsErrors guard;
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
  }
  ::close(ends[1]);
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_NE(now.sa_handler, SIG_IGN) << "the disposition before comes back";
}

TEST(SignalWatchTest, InterruptIsTakenOnce) {
  SignalWatch watch;
  EXPECT_EQ(PendingTermination(), 0);
  std::raise(SIGINT);
  // Until a key loop takes it, an interrupt ends any wait as a termination.
  EXPECT_EQ(PendingTermination(), SIGINT);
  EXPECT_TRUE(watch.TakeInterrupt());
  EXPECT_FALSE(watch.TakeInterrupt());
  EXPECT_EQ(watch.endRequest(), 0);
  EXPECT_EQ(PendingTermination(), 0);
  std::raise(SIGTERM);
  std::raise(SIGINT);
  EXPECT_EQ(PendingTermination(), SIGTERM);
}

TEST(SignalWatchTest, PreviousHandlersComeBackAndNotesStartAfresh) {
  const struct sigaction before = SetHangUpHandler(OwnHandler);
  {
    SignalWatch watch;
    std::raise(SIGHUP);
    EXPECT_EQ(watch.endRequest(), SIGHUP);
  }
  EXPECT_EQ(PendingTermination(), 0);  // nothing is left pending for code that runs later
  EXPECT_EQ(gOwnHandlerRan, 0);
  std::raise(SIGHUP);
  EXPECT_EQ(gOwnHandlerRan, 1);
  sigaction(SIGHUP, &before, nullptr);

  SignalWatch next;
  EXPECT_EQ(next.endRequest(), 0);
}

TEST(SignalWatchTest, ASignalIgnoredBeforeStaysIgnored) {
  const struct sigaction before = SetHangUpHandler(SIG_IGN);
  {
    SignalWatch watch;
    std::raise(SIGHUP);  // as under nohup: no end request
    EXPECT_EQ(watch.endRequest(), 0);
    EXPECT_EQ(PendingTermination(), 0);
  }
  struct sigaction after {};
  sigaction(SIGHUP, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

volatile std::sig_atomic_t gResized = 0;
extern "C" void NoteResize(int) { gResized = 1; }

// A signal that comes after the key loop looked at the flags and before it
// waits (here: raised in between) ends the wait at once, though the wait has
// no timeout; without the hold it would be handled before the wait, which
// would then sleep until a key. SIGWINCH, a terminal's new size, too.
TEST(SignalsHeldOutsideWaitsTest, ASignalBeforeTheWaitEndsIt) {
  struct sigaction resize {};
  resize.sa_handler = NoteResize;
  sigemptyset(&resize.sa_mask);
  struct sigaction resizeBefore {};
  sigaction(SIGWINCH, &resize, &resizeBefore);
  for (const int signal : {SIGTERM, SIGINT, SIGWINCH, SIGRTMIN}) {
    SignalWatch watch;
    gResized = 0;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
      const SignalsHeldOutsideWaits held;
      std::raise(signal);
      EXPECT_EQ(PendingTermination(), 0) << sigabbrev_np(signal) << ": held back until the wait";
      pollfd nothing{ends[0], POLLIN, 0};
      const int got = held.Poll(&nothing, 1, -1);
      const int error = errno;
      EXPECT_EQ(got, -1) << sigabbrev_np(signal);
      EXPECT_EQ(error, EINTR) << sigabbrev_np(signal);
    }
    if (signal == SIGWINCH) {
      EXPECT_EQ(gResized, 1);
    } else {
      EXPECT_EQ(PendingTermination(), signal) << sigabbrev_np(signal);
    }
    ::close(ends[0]);
    ::close(ends[1]);
  }
  sigaction(SIGWINCH, &resizeBefore, nullptr);
}

TEST(SignalsHeldOutsideWaitsTest, ReadyInputEndsTheWaitAndTheMaskComesBack) {
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "k", 1), 1);
  {
    const SignalsHeldOutsideWaits held;
    pollfd key{ends[0], POLLIN, 0};
    EXPECT_EQ(held.Poll(&key, 1, -1), 1);
    pollfd none{ends[1], 0, 0};
    EXPECT_EQ(held.Poll(&none, 1, 10), 0) << "time is up";
  }
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (const int signal : {SIGTERM, SIGINT, SIGWINCH}) {
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << sigabbrev_np(signal);
  }
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace tarnwell
