#include <csignal>
#include <string_view>
#include <vector>

#include "find/find_command.h"
#include "io/signal_watch.h"

int main(int argc, char** argv) {
  // Like any filter: a reader that goes away (| head) ends the program
  // quietly, even when the parent had SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  int status = 0;
  int endSignal = 0;
  {
    // SIGTERM, SIGHUP and SIGINT end the search between two lines, with the
    // files closed, and then the program by the same signal.
    tarnwell::SignalWatch signals;
    try {
      status = tarnwell::RunFindCommand(args);
    } catch (const tarnwell::TerminationRequest& request) {
      endSignal = request.signal;
    }
    if (endSignal == 0) endSignal = tarnwell::PendingTermination();
  }
  if (endSignal != 0) {
    std::signal(endSignal, SIG_DFL);
    std::raise(endSignal);
  }
  return status;
}
