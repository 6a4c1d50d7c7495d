#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell {

// One search as the command line of tarnwell-find asks for it.
struct BatchRequest {
  char kindLetter = 0;                    // the menu letter: R, S, C, G, Z or H
  std::string key;                        // folded to upper case as typed entries are
  std::vector<std::string> listPaths;     // read in turn; "-", or none at all: standard input
  std::optional<std::string> outputPath;  // none: results go to standard output
  bool append = false;                    // add to the output file instead of replacing it
  std::optional<std::string> remainingPath;
  bool crlfOnStandardOutput = false;
  bool print = false;                      // results also to the printer, as one job
  std::optional<std::string> printerName;  // the spooler's printer; none: the default one
  bool countOnly = false;                  // the number of results on standard output instead of them
  bool quiet = false;                      // nothing on standard output: the exit status says it
  bool withFilename = false;               // results on standard output begin with their list's name
  enum class Colour { Auto, Always, Never };
  Colour colour = Colour::Auto;  // marking on standard output; Auto: on a terminal, unless NO_COLOR

  bool operator==(const BatchRequest&) const = default;
};

struct BatchCommand {
  enum class Action { Search, Help, Version, UsageError };
  Action action = Action::UsageError;
  BatchRequest request;  // for Search
  std::string problem;   // for UsageError: what is wrong, one short sentence
};

// Reads the arguments that follow the program name. Options and the
// positional arguments (KEY, then the LISTs) may come in any order; after "--"
// every argument is positional, so that a key may begin with "-". A lone "-"
// is positional too and, as a LIST, means standard input (once at most). --help and --version
// win over everything else on the line. Pure.
BatchCommand ParseBatchArguments(std::span<const std::string_view> args);

// The one-line synopsis shown with --help and after a usage error.
std::string_view BatchUsageLine();

}  // namespace tarnwell
