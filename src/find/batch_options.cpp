/*
 * Turns the arguments of a batch run into a BatchCommand: help, version, a search request or the
 * text of a problem. Parser first goes through all the options, filling request_ and noting the
 * first problem, and then Finish checks what options and positional arguments amount to together.
 * Reading goes on after a problem, so a later --help or --version still takes effect.
 */
#include "find/batch_options.h"

#include <algorithm>
#include <vector>

#include "core/ascii_fold.h"
#include "core/command_line.h"
#include "core/screen.h"
#include "core/search_kinds.h"
#include "core/shell_quote.h"

namespace tarnwell {
namespace {

// Accepts the long name or a dash and the kind's letter. The result points into kSearchKinds
// itself and is null when no row matches.
const SearchKindRow* FindKindOption(std::string_view arg) {
  for (const SearchKindRow& kind : kSearchKinds) {
    if (arg == kind.optionName || (arg.size() == 2 && arg[0] == '-' && arg[1] == kind.letter)) return &kind;
  }
  return nullptr;
}

// "--route, --state, ... or --hroute".
std::string KindOptionList() {
  std::string list;
  for (const SearchKindRow& kind : kSearchKinds) {
    // The row's address tells whether it is the last one, which gets " or " in place of a comma.
    if (!list.empty()) list += &kind == &kSearchKinds.back() ? " or " : ", ";
    list += kind.optionName;
  }
  return list;
}

// Collects what the arguments say; the first problem met is the one reported.
class Parser {
 public:
  explicit Parser(std::span<const std::string_view> args) : line_(args) {}

  BatchCommand Run() {
    while (const auto arg = line_.NextOption()) Option(*arg);
    return Finish();
  }

 private:
  void Problem(std::string text) {
    // An empty problem_ means that all is well so far, so the text passed in must never be empty.
    if (problem_.empty()) problem_ = std::move(text);
  }

  void Option(std::string_view arg) {
    if (arg == "--help") {
      help_ = true;
    } else if (arg == "--version") {
      version_ = true;
    } else if (arg == "--append") {
      request_.append = true;
    } else if (arg == "--crlf") {
      request_.crlfOnStandardOutput = true;
    } else if (arg == "--print") {
      request_.print = true;
    } else if (arg == "-c" || arg == "--count") {
      request_.countOnly = true;
    } else if (arg == "-q" || arg == "--quiet") {
      request_.quiet = true;
    } else if (arg == "--with-filename") {
      request_.withFilename = true;
    } else if (arg == "--color" || arg == "--colour" || arg.starts_with("--color=") ||
               arg.starts_with("--colour=")) {
      Colour(arg);
    } else if (const SearchKindRow* kind = FindKindOption(arg)) {
      // A letter already set marks a second kind, even when the same kind is repeated.
      if (request_.kindLetter != 0) Problem("give only one kind of search");
      request_.kindLetter = kind->letter;
    } else if (FileOption(arg, "--output", request_.outputPath)) {
    } else if (FileOption(arg, "--remaining", request_.remainingPath)) {
    } else if (FileOption(arg, "--printer", request_.printerName, "a printer name")) {
      // Naming a printer asks for printing by itself, without --print. The two branches above are
      // empty because FileOption has already stored the value.
      request_.print = true;
    } else {
      Problem("unknown option " + ShellQuoted(arg));
    }
  }

  // --color alone, or --color=WHEN, as grep spells them.
  void Colour(std::string_view arg) {
    // --color alone means auto, but --color= gives an empty WHEN and is a problem. When the option
    // is repeated, the last valid value holds.
    const std::size_t equals = arg.find('=');
    const std::string_view when = equals == std::string_view::npos ? "auto" : arg.substr(equals + 1);
    if (when == "auto" || when == "tty" || when == "if-tty") {
      request_.colour = BatchRequest::Colour::Auto;
    } else if (when == "always" || when == "yes" || when == "force") {
      request_.colour = BatchRequest::Colour::Always;
    } else if (when == "never" || when == "no" || when == "none") {
      request_.colour = BatchRequest::Colour::Never;
    } else {
      Problem("--color takes auto, always or never, not " + ShellQuoted(when));
    }
  }

  // --NAME FILE or --NAME=FILE. False when `arg` is not this option.
  bool FileOption(std::string_view arg, std::string_view name, std::optional<std::string>& target,
                  std::string_view what = "a file name") {
    std::optional<std::string_view> value;
    if (!line_.Takes(arg, name, value)) return false;
    // A missing value and an empty one get the same message. As an empty value is never stored, a
    // filled target always means that the option was given before.
    if (!value || value->empty()) {
      Problem(std::string(name) + " needs " + std::string(what));
    } else if (target) {
      Problem(std::string(name) + " given twice");
    } else {
      target = std::string(*value);
    }
    // True even after a problem: the argument was this option, so the chain in Option must not try
    // it as another.
    return true;
  }

  // Help comes before version, and both before any problem, so --help beside an unknown option
  // still shows the help. Since Problem keeps the first text, problems met while reading options
  // outrank those found here, and the order of these checks decides which of several is reported.
  BatchCommand Finish() {
    BatchCommand command;
    if (help_) {
      command.action = BatchCommand::Action::Help;
      return command;
    }
    if (version_) {
      command.action = BatchCommand::Action::Version;
      return command;
    }
    if (request_.kindLetter == 0) {
      Problem("no kind of search given (" + KindOptionList() + ")");
    }
    if (positional_.empty()) {
      Problem("no search key given");
    } else if (positional_[0].empty()) {
      // An empty key would be turned into one that finds nearly everything;
      // a script that lost its key must not get that silently.
      Problem("the search key is empty");
    }
    // Index 0 is the key, so the lists start at 1.
    for (std::size_t i = 1; i < positional_.size(); ++i) {
      if (positional_[i].empty()) Problem("a list file name is empty");
      // Counts only the lists before this one, so a "-" given as the key does not matter. For KEY
      // - a.txt - the problem arises at i = 3, where the range from 1 up to 3 holds one "-"
      // already.
      if (positional_[i] == "-" && std::count(positional_.begin() + 1, positional_.begin() + i, "-") > 0) {
        Problem("standard input (-) given twice as a list");
      }
    }
    if (request_.append && !request_.outputPath) Problem("--append needs --output");
    if (!problem_.empty()) {
      command.problem = problem_;
      return command;
    }
    // An empty positional_ has returned as a problem above, so the first element exists here. Only
    // the key is folded; list paths keep their case, and with the key alone the list is empty.
    request_.key = FoldUpper(positional_[0]);
    request_.listPaths.assign(positional_.begin() + 1, positional_.end());
    command.action = BatchCommand::Action::Search;
    command.request = request_;
    return command;
  }

  CommandLine line_;
  // Refers to the vector inside line_, so line_ must be declared first to be constructed first. A
  // copied Parser would still refer to the vector of the one it was copied from.
  const std::vector<std::string_view>& positional_ = line_.positionals();
  BatchRequest request_;
  bool help_ = false;
  bool version_ = false;
  std::string problem_;
};

}  // namespace

BatchCommand ParseBatchArguments(std::span<const std::string_view> args) { return Parser(args).Run(); }

std::string_view BatchUsageLine() {
  // The literals join into one string of three lines with no line end after the last.
  return "usage: tarnwell-find KIND KEY [LIST...] [-c | -q] [--with-filename]\n"
         "         [--color[=WHEN]] [--output FILE [--append]] [--remaining FILE]\n"
         "         [--crlf] [--print] [--printer NAME]";
}

}  // namespace tarnwell
