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
#include "core/shell_quote.h"
#include "frame/console.h"
#include "io/signal_watch.h"
#include "print/printer.h"
#include "term/ncurses_terminal.h"

namespace {

constexpr const char* kUsage = "usage: tarnwell [--help | --version]";
// Arguments the program does not take, or a text it could not print.
constexpr int kUsageStatus = 2;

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
    // A text that did not reach standard output (a full disk, a closed pipe)
    // is a failure, as for any other tool.
    if (argc == 2 && arg == "--help") {
      PrintHelp();
      return std::fflush(stdout) == 0 ? 0 : kUsageStatus;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("tarnwell %s\n", tarnwell::build::kVersion);
      return std::fflush(stdout) == 0 ? 0 : kUsageStatus;
    }
    // Quoted: the argument's bytes must not reach the terminal raw.
    std::fprintf(stderr, "tarnwell: unexpected argument %s; %s\n", ShellQuoted(arg).c_str(), kUsage);
    return kUsageStatus;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "tarnwell: standard input and output must be a terminal\n");
    return 1;
  }
  int status = 0;
  int endSignal = 0;
  std::optional<std::string> report;
  try {
    // Before the terminal, so that no write can end the program with the
    // terminal still raw.
    const tarnwell::WriteSignalsAsErrors writeSignals;
    tarnwell::NcursesTerminal terminal;
    tarnwell::Console console(terminal);
    // Outlives the program, whose steps may start it.
    std::optional<tarnwell::PrinterPreload> printerPreload;
    tarnwell::Program program(console, settings);
    program.printingWanted = [&] {
      if (!printerPreload) printerPreload.emplace(settings.printerDevice);
    };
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
  if (endSignal != 0) {
    std::signal(endSignal, SIG_DFL);
    std::raise(endSignal);
  }
  return status;
}

}  // namespace tarnwell
