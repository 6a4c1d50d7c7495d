/*
 * Turns the arguments into one request and carries it out: help and version are printed here,
 * while import and check go to their own functions, whose status is passed on unchanged. Normal
 * output goes to standard output, usage errors to standard error. Only exhausted memory is caught;
 * other exceptions, such as the ReaderGone that RunImport throws on, reach the caller.
 */
#include "list/list_command.h"

#include <cstdio>
#include <new>
#include <string>

#include "build_settings.h"
#include "list/check_command.h"
#include "list/import_command.h"
#include "list/list_options.h"
#include "list/source_format.h"

namespace tarnwell::list {
namespace {

// The same 2 that RunImport gives when it writes nothing.
constexpr int kTrouble = 2;

// Ends in a colon because the list from FormatHelp is printed between this text and
// kHelpAfterFormats.
constexpr const char* kHelp =
    "Makes and checks lists of packet-radio BBSs for tarnwell and tarnwell-find.\n"
    "\n"
    "import writes a list, one line per BBS sorted by call sign, from what BBS\n"
    "software has learned: CALL  .ROUTE { CITY ST ZIP }. Each FILE may be in any\n"
    "format; --format F (one for all files) is needed only where the content\n"
    "does not tell:\n";

constexpr const char* kHelpAfterFormats =
    "The same BBS from several entries: the newest wins; a route that another\n"
    "entry shows with more parts (and all of these) is kept.\n"
    "\n"
    "check reports every line that the searches read otherwise than meant,\n"
    "as FILE:LINE: CALL: what. With --fix it writes a corrected list instead\n"
    "and reports what it mended and what it left.\n"
    "\n"
    "Options:\n"
    "  --format F     import: read every FILE in format F\n"
    "  --output FILE  write the list to FILE, replacing it (else to standard output)\n"
    "  --fix          check: write a corrected list; the LIST files are not changed\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n"
    "  --             take every later argument as a file name\n"
    "\n"
    "Lines written end with CR LF. Exit status: import 0 when everything was\n"
    "read, 1 when some entries or files were not, 2 when nothing was; check 0\n"
    "when clean, 1 on findings, 2 on an error.\n";

}  // namespace

int RunListCommand(std::span<const std::string_view> args) {
  const ListRequest request = ParseListArguments(args);
  const std::string usage(ListUsage());
  try {
    switch (request.action) {
      case ListRequest::Action::Help:
        std::printf("%s\n\n%s%s%s", usage.c_str(), kHelp, FormatHelp().c_str(), kHelpAfterFormats);
        // The output is buffered, so a full disk or closed pipe may show only at the flush; it
        // must come before the status is chosen.
        return std::fflush(stdout) == 0 ? 0 : kTrouble;
      case ListRequest::Action::Version:
        std::printf("tarnwell-list %s\n", build::kVersion);
        return std::fflush(stdout) == 0 ? 0 : kTrouble;
      case ListRequest::Action::UsageError:
        std::fprintf(stderr, "tarnwell-list: %s\n%s\nTry 'tarnwell-list --help' for more.\n",
                     request.problem.c_str(), usage.c_str());
        return kTrouble;
      case ListRequest::Action::Import: return RunImport(request);
      case ListRequest::Action::Check: return RunCheck(request);
    }
  } catch (const std::bad_alloc&) {
    // A fixed text, so that telling of the lack of memory needs no string to be built. Control
    // then falls to the return below.
    std::fputs("tarnwell-list: memory exhausted\n", stderr);
  }
  return kTrouble;
}

}  // namespace tarnwell::list
