/*
 * Turns the parsed command line into an exit status. Help and version text go to standard output,
 * while usage errors and failures go to standard error, so a pipe fed with results never receives
 * them. A search request is handed to RunBatchSearch, whose 0 or 1 is passed on unchanged. A
 * RunError, a Refusal or exhausted memory becomes one message and status 2, but ReaderGone travels
 * on to main, which ends the program by SIGPIPE.
 */
#include "find/find_command.h"

#include <cstdio>
#include <new>
#include <string>

#include "build_settings.h"
#include "core/error_messages.h"
#include "core/run_error.h"
#include "core/search_kinds.h"
#include "find/batch_options.h"
#include "find/batch_search.h"
#include "io/line_writer.h"

namespace tarnwell {
namespace {

// Must differ from 1, which RunBatchSearch returns for a search that ran but found nothing.
constexpr int kTrouble = 2;

// Ends with the heading for the rows of KindHelp, so the two must be printed in this order.
constexpr const char* kHelpIntro =
    "Searches a list of packet-radio BBSs, one per line, and writes the lines that\n"
    "match to standard output, the way the interactive tarnwell searches.\n"
    "\n"
    "KIND (exactly one):\n";

// "  -R, --route    call sign: ..." for each kind of search.
std::string KindHelp() {
  std::string text;
  for (const SearchKindRow& kind : kSearchKinds) {
    std::string option = "  -" + std::string(1, kind.letter) + ", " + std::string(kind.optionName);
    // Pads the option to 17 columns so the help texts line up. The dash, letter and comma take 6
    // of them, which leaves 11 for optionName; a longer one would be cut off.
    option.resize(17, ' ');
    text += option + std::string(kind.optionHelp) + "\n";
  }
  return text;
}

// Repeats the exit statuses and rules carried out elsewhere, so a change in behaviour has to be
// made here too.
constexpr const char* kHelp =
    "\n"
    "KEY is folded to upper case (a to z only). Each LIST is read in turn, standard\n"
    "input when there is none or for -. Lines of LIST may end with CR LF, CR or LF.\n"
    "\n"
    "Options:\n"
    "  -c, --count       show the number of results of each LIST instead of them\n"
    "  -q, --quiet       show nothing on standard output; the exit status tells\n"
    "  --with-filename   begin each result (or count) with its LIST's name and :\n"
    "  --color[=WHEN]    mark the part of each result that matched: auto (alone\n"
    "                    too: on a terminal, unless NO_COLOR is set), always, never\n"
    "  --output FILE     write the results to FILE instead, replacing it\n"
    "  --append          add the results to the end of the --output FILE\n"
    "  --remaining FILE  write every line that is no result to FILE, replacing it,\n"
    "                    the lines of each LIST in turn\n"
    "  --crlf            end the lines on standard output with CR LF\n"
    "  --print           print the results too, as one job on the default printer\n"
    "  --printer NAME    print the results on the spooler's printer NAME\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "  --                take every later argument as KEY or LIST\n"
    "\n"
    "Files written end their lines with CR LF, the results as they are. An exact\n"
    "route search stops at the first line found, later LISTs unread. The printer\n"
    "gets the results as one job when the search is over; a printer that is not\n"
    "ready fails the search. Exit status: 0 when something was found, 1 when\n"
    "nothing was, 2 on an error.\n";

void ReportFailure(std::string_view detail, int number) {
  std::fputs(("tarnwell-find: " + DescribeFailure(detail, number) + "\n").c_str(), stderr);
}

}  // namespace

int RunFindCommand(std::span<const std::string_view> args) {
  const BatchCommand command = ParseBatchArguments(args);
  const std::string usage(BatchUsageLine());
  switch (command.action) {
    case BatchCommand::Action::Help:
      std::printf("%s\n\n%s%s%s", usage.c_str(), kHelpIntro, KindHelp().c_str(), kHelp);
      // Standard output may be buffered, so a full disk can show up only at the flush; help that
      // was not delivered then gives 2 instead of 0.
      return std::fflush(stdout) == 0 ? 0 : kTrouble;
    case BatchCommand::Action::Version:
      std::printf("tarnwell-find %s\n", build::kVersion);
      return std::fflush(stdout) == 0 ? 0 : kTrouble;
    case BatchCommand::Action::UsageError:
      std::fprintf(stderr, "tarnwell-find: %s\n%s\nTry 'tarnwell-find --help' for more.\n",
                   command.problem.c_str(), usage.c_str());
      return kTrouble;
    case BatchCommand::Action::Search: break;
  }
  try {
    return RunBatchSearch(command.request);
  } catch (const ReaderGone&) {
    throw;  // the program ends quietly, as a filter does
  } catch (const RunError& failure) {
    ReportFailure(failure.what(), failure.number());
  } catch (const Refusal& refusal) {
    // The refusal is already a full sentence beginning with the file's name, so it bypasses
    // DescribeFailure.
    std::fprintf(stderr, "tarnwell-find: %s\n", refusal.what());
  } catch (const std::bad_alloc&) {
    // Unlike RunError, std::bad_alloc carries no number, so one is supplied here.
    ReportFailure("memory exhausted", kOutOfMemory);
  }
  return kTrouble;
}

}  // namespace tarnwell
