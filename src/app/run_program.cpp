/*
 * Runs the program from its arguments to its exit status. The arguments and the terminal check
 * come first, so that help, version and usage errors work without a screen. The dialogue then runs
 * inside a block that owns the terminal, and its outcome is kept in locals until that block has
 * ended.
 */
#include "app/run_program.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/step_loop.h"
#include "build_settings.h"
#include "core/run_error.h"
#include "frame/console.h"
#include "term/ncurses_terminal.h"

namespace {

constexpr const char* kUsage = "usage: tarnwell [--help | --version]";

void PrintHelp() {
  std::printf(
      "%s\n\n"
      "Tarnwell searches a list of packet-radio BBSs by route, state, city, grid\n"
      "square, zip code or part of an H-route, on a full 80x25 screen.\n"
      "It takes no other arguments: start it in the directory that holds\n"
      "INFILE.TRN and OUTFILE.TRN, and answer its questions.\n\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n",
      kUsage);
}

}  // namespace

namespace tarnwell {

int RunProgram(int argc, char** argv, const ProgramSettings& settings) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
      PrintHelp();
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("tarnwell %s\n", tarnwell::build::kVersion);
      return 0;
    }
    // Also reached by "--help" or "--version" with a further argument; the message names the first
    // one.
    std::fprintf(stderr, "tarnwell: unexpected argument '%s'; %s\n", argv[1], kUsage);
    return 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "tarnwell: standard input and output must be a terminal\n");
    return 1;
  }
  int status = 0;
  int endSignal = 0;
  // Holds a copy of the message, since the exception is gone once its handler ends.
  std::optional<std::string> report;
  try {
    tarnwell::NcursesTerminal terminal;
    tarnwell::Console console(terminal);
    tarnwell::Program program(console, settings);
    // The inner handlers only note the outcome; the terminal is still in use here. The outer one
    // also catches a failure to set up the terminal.
    try {
      status = tarnwell::RunSteps(program);
    } catch (const tarnwell::TerminationRequest& request) {
      endSignal = request.signal;
    } catch (const tarnwell::RunError& failure) {
      report = failure.what();
      status = 1;
    }
  } catch (const std::exception& failure) {
    report = failure.what();
    status = 1;
  }
  // The terminal is restored here, when the device has gone.
  if (report) std::fprintf(stderr, "tarnwell: %s\n", report->c_str());
  // Raised again with the default action, so that the parent process sees an end by signal rather
  // than a plain exit status.
  if (endSignal != 0) {
    std::signal(endSignal, SIG_DFL);
    std::raise(endSignal);
  }
  return status;
}

}  // namespace tarnwell
