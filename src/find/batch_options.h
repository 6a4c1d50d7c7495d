#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnwell {

// One search as the command line of tarnwell-find asks for it.
struct BatchRequest {
  char kindLetter = 0;                     // the menu letter: R, S, C, G, Z or H
  std::string key;                         // folded to upper case as typed entries are
  std::optional<std::string> listPath;     // none: standard input
  std::optional<std::string> outputPath;   // none: results go to standard output
  bool append = false;                     // add to the output file instead of replacing it
  std::optional<std::string> remainingPath;
  bool crlfOnStandardOutput = false;
  bool print = false;                      // results also to the printer, as one job
  std::optional<std::string> printerName;  // the spooler's printer; none: the default one

  bool operator==(const BatchRequest&) const = default;
};

struct BatchCommand {
  enum class Action { Search, Help, Version, UsageError };
  Action action = Action::UsageError;
  BatchRequest request;  // for Search
  std::string problem;   // for UsageError: what is wrong, one short sentence
};

// Reads the arguments that follow the program name. Options and the two
// positional arguments (KEY, then LIST) may come in any order; after "--"
// every argument is positional, so that a key may begin with "-". A lone "-"
// is positional too and, as LIST, means standard input. --help and --version
// win over everything else on the line. Pure.
BatchCommand ParseBatchArguments(std::span<const std::string_view> args);

// The one-line synopsis shown with --help and after a usage error.
std::string_view BatchUsageLine();

}  // namespace tarnwell
