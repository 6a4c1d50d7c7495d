#include <csignal>
#include <string_view>
#include <vector>

#include "io/line_writer.h"
#include "io/signal_watch.h"
#include "list/list_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  int status = 0;
  bool readerGone = false;
  {
    // As in every program of the house: a write that fails is told and cut
    // back to whole lines, never a signal that kills the program mid-line.
    const tarnwell::WriteSignalsAsErrors writeSignals;
    try {
      status = tarnwell::list::RunListCommand(args);
    } catch (const tarnwell::ReaderGone&) {
      readerGone = true;
    }
  }
  if (readerGone) {
    // Like any filter: a reader that goes away (| head) ends it quietly.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
  return status;
}
