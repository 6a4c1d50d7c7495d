#include <csignal>
#include <string_view>
#include <vector>

#include "find/find_command.h"
#include "io/line_writer.h"
#include "io/signal_watch.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  int status = 0;
  int endSignal = 0;
  {
    // As in every program of the house: a write that fails is told and cut
    // back to whole lines, never a signal that kills the program mid-line.
    const tarnwell::WriteSignalsAsErrors writeSignals;
    // SIGTERM, SIGHUP and SIGINT end the search between two lines, with the
    // files closed, and then the program by the same signal.
    tarnwell::SignalWatch signals;
    try {
      status = tarnwell::RunFindCommand(args);
    } catch (const tarnwell::TerminationRequest& request) {
      endSignal = request.signal;
    } catch (const tarnwell::ReaderGone&) {
      // Like any filter: a reader that goes away (| head) ends the program
      // quietly, by the signal it would have had, once the files are closed.
      endSignal = SIGPIPE;
    }
    if (endSignal == 0) endSignal = tarnwell::PendingTermination();
  }
  if (endSignal != 0) {
    std::signal(endSignal, SIG_DFL);
    std::raise(endSignal);
  }
  return status;
}
