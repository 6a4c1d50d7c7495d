#include "io/signal_watch.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarnwell
