#include "term/ncurses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "core/screen.h"
#include "io/unique_fd.h"
#include "io/signal_watch.h"

namespace tarnwell {
namespace {

// A terminal that goes away without a hang-up signal (it is not the
// program's controlling terminal, or the signal is ignored): the key wait
// sees the hang-up on the descriptor and ends the program as SIGHUP would,
// instead of waiting for ever or spinning.
TEST(NcursesTerminalTest, ATerminalGoneWithoutAHangUpSignalEndsTheKeyWait) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  UniqueFd masterEnd(master);
  const UniqueFd slaveEnd(slave);
  ::setenv("TERM", "xterm", 1);
  NcursesTerminal terminal(slaveEnd.get(), slaveEnd.get());
  const Screen screen;
  EXPECT_EQ(terminal.TakeKey(screen), std::nullopt);

  masterEnd.Reset();
  std::optional<int> ended;
  try {
    terminal.WaitKey(screen);
  } catch (const TerminationRequest& request) {
    ended = request.signal;
  }
  EXPECT_EQ(ended, SIGHUP);
}

}  // namespace
}  // namespace tarnwell
