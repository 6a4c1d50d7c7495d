/*
 * Answers one request file per run: Serve loads the settings, reads the request, composes a
 * message and appends it to FBB's import file, then deletes the request. The order carries the
 * guarantee: the request is deleted only after its answer is written or when it has no sender to
 * answer, so a failed step before that leaves it in place. Failures in Serve are logged and turned
 * into an exit status, while a list that cannot be searched still gets an answer of its own.
 * RunBbsServer checks the command line first and catches running out of memory.
 */
#include "bbs/bbs_server.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "bbs/answer_message.h"
#include "bbs/fbb_import_path.h"
#include "bbs/list_search.h"
#include "bbs/message_text.h"
#include "bbs/search_request.h"
#include "bbs/server_log.h"
#include "bbs/settings_file.h"
#include "bbs/source_unavailable.h"
#include "bbs/white_pages_lines.h"
#include "build_settings.h"
#include "core/error_messages.h"
#include "core/shell_quote.h"
#include "io/read_bytes.h"
#include "io/whole_append.h"

namespace tarnwell::bbs {
namespace {

constexpr int kNotAnswered = 1;
constexpr int kUsage = 2;

// FBB passes requests of hundreds of kilobytes whole; what lies beyond this
// is never read (a request is answered from its first searches anyway).
constexpr std::size_t kLongestRequest = std::size_t{1} << 20;

constexpr const char* kUsageLine = "Usage: tarnwell-bbs REQUEST-FILE";

constexpr const char* kHelp =
    "\n"
    "Answers the searches of the BBS list that a LinFBB BBS's users send by\n"
    "private mail. FBB runs it as a server, with the file of the request as its\n"
    "only argument; the answer goes to the sender as a private message, through\n"
    "FBB's import file, and the request file is deleted.\n"
    "\n"
    "A sysop sets it up once, as the user FBB runs as:\n"
    "  1. Settings, in /etc/tarnwell/bbs.conf (or the file TARNWELL_BBS_CONF names):\n"
    "       list = /var/lib/tarnwell/bbslist.txt    one line each list to search\n"
    "       wp = /var/ax25/fbb/wp/wp.sys            FBB's white pages (optional)\n"
    "       name = BBSLST                           the server's name, 6 characters at most\n"
    "       max = 100                               lines a search shows at most\n"
    "       import = PATH     FBB's import file (default: fbbgetconf import)\n"
    "       log = PATH        the server's log (default: standard error)\n"
    "  2. Link the program into FBB's server directory (sdir in fbb.conf):\n"
    "       ln -s \"$(command -v tarnwell-bbs)\" \"$(fbbgetconf sdir)/tarnwell-bbs\"\n"
    "  3. Declare the server in fbb.conf, and restart FBB:\n"
    "       server = BBSLST tarnwell-bbs BBS list search\n"
    "\n"
    "Users then send SP BBSLST with a search as the title (STATE CA) and more on\n"
    "the lines of the text (CITY SAN JOSE, ZIP 995*, GRID CN85*, HROUTE DEU,\n"
    "ROUTE W6*), up to 10; a message without one is answered with how to ask.\n"
    "\n"
    "Exit status: 0 answered, 1 no answer could be written (the request file\n"
    "stays), 2 a wrong command line. See man tarnwell-bbs.\n";

// A failed delete is logged and nothing more: the exit status stays 0, since the request has been
// dealt with by then.
void RemoveRequest(const std::string& path, ServerLog& log) {
  if (::unlink(path.c_str()) != 0) {
    log.Write("cannot delete the request " + ShellQuoted(path) + ": " + std::strerror(errno));
  }
}

// Gives the log text, such as "STATE CA / ZIP 995*: 14 found". The number is the sum over the
// searches, so a line found by two of them counts twice.
std::string Summary(const std::vector<SearchOutcome>& outcomes) {
  std::string text;
  std::uint64_t found = 0;
  for (const SearchOutcome& outcome : outcomes) {
    if (!text.empty()) text += " / ";
    text += AskedText(outcome.search, 40);
    found += outcome.found;
  }
  return text + ": " + std::to_string(found) + " found";
}

int Serve(const std::string& requestPath) {
  const std::string settingsPath = SettingsPath();
  const ServerSettings settings = LoadSettings(settingsPath);
  // Begun first, since it takes longest (a request without searches wastes it).
  std::optional<WhitePagesReading> whitePages;
  if (!settings.whitePages.empty()) whitePages.emplace(settings.whitePages);
  // The log's path comes from the settings, so problems met while loading them are collected there
  // and written only now that the log exists.
  ServerLog log(settings.logPath);
  for (const std::string& problem : settings.problems) {
    log.Write("settings " + ShellQuoted(settingsPath) + ": " + problem);
  }

  std::string bytes;
  try {
    // Reads at most the first kLongestRequest bytes; a longer request is answered from that part.
    // A file that cannot be read ends the run with status 1 and is not deleted.
    bytes = ReadFileStart(requestPath, kLongestRequest);
  } catch (const RunError& failure) {
    log.Write("the request " + DescribeFailure(failure) + "; not answered");
    return kNotAnswered;
  }
  const Request request = ReadRequest(bytes);
  // Without a call sign there is nobody to write to, and a later try would fare no better, so the
  // request is deleted and counts as done with status 0.
  if (request.sender.empty()) {
    log.Write("a request from " + ShownText(request.senderAsWritten, 40) +
              ", which is no call sign: not answered");
    RemoveRequest(requestPath, log);
    return 0;
  }

  std::string importPath = settings.importPath;
  // FBB is asked only when the settings name no import file, and only after the sender is known to
  // be usable, so other requests start no extra process.
  if (importPath.empty()) {
    try {
      importPath = ImportPathFromFbb();
    } catch (const std::runtime_error& failure) {
      log.Write(request.sender + ": no import file: " + failure.what() + "; the request stays in " +
                ShellQuoted(requestPath));
      return kNotAnswered;
    }
  }

  const ReplyAddress to{request.sender, request.originBbs};
  std::string message;
  std::string summary;
  if (request.searches.empty()) {
    message = HelpMessage(to, settings.name, settings.maxLines);
    summary = "no search in the request: told how to ask";
  } else {
    try {
      SearchSources sources{settings.lists, {}};
      // The lambda holds a reference to whitePages, which is declared outside this block and so
      // outlives the searches. Without a wp setting the function stays empty.
      if (whitePages) sources.whitePages = [&whitePages] { return whitePages->Lines(); };
      const std::vector<SearchOutcome> outcomes = RunSearches(sources, request.searches, settings.maxLines);
      message = ResultsMessage(to, settings.name, outcomes, request);
      summary = Summary(outcomes);
    } catch (const SourceUnavailable& failure) {
      // The log gets the cause, the user only a general message that repeats the searches. This
      // counts as an answer: the code goes on to write it, delete the request and return 0.
      log.Write(request.sender + ": " + failure.what());
      message = UnavailableMessage(to, settings.name, request.searches);
      summary = "told that the list is not available now";
    }
  }

  try {
    // FBB's import file, for FBB alone.
    AppendWhole(importPath, message, 0600);
  } catch (const RunError& failure) {
    log.Write(request.sender + ": the answer could not be written: the import file " + DescribeFailure(failure) +
              "; the request stays in " + ShellQuoted(requestPath));
    return kNotAnswered;
  }
  // Must stay after AppendWhole: deleting first would lose the request if the append then failed.
  RemoveRequest(requestPath, log);
  log.Write(SendCommand(to, settings.name) + ": " + summary);
  return 0;
}

}  // namespace

int RunBbsServer(std::span<const std::string_view> args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::printf("%s\n%s", kUsageLine, kHelp);
    // Output to a file or pipe is buffered, so a write error may show only at the flush; the
    // status is taken from there.
    return std::fflush(stdout) == 0 ? 0 : kUsage;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("tarnwell-bbs %s\n", build::kVersion);
    return std::fflush(stdout) == 0 ? 0 : kUsage;
  }
  // A leading '-' is taken as an unknown option, so a file named "-req" has to be given as
  // "./-req".
  if (args.size() != 1 || args[0].empty() || args[0].starts_with('-')) {
    std::fprintf(stderr, "tarnwell-bbs: one request file is needed\n%s\nTry 'tarnwell-bbs --help' for more.\n",
                 kUsageLine);
    return kUsage;
  }
  try {
    return Serve(std::string(args[0]));
  } catch (const std::bad_alloc&) {
    // Prints a fixed text straight to standard error, since building a log line would need memory
    // again.
    std::fputs("tarnwell-bbs: memory exhausted; not answered\n", stderr);
    return kNotAnswered;
  }
}

}  // namespace tarnwell::bbs
