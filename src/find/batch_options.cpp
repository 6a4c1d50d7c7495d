#include "find/batch_options.h"

#include <vector>

#include "core/ascii_fold.h"
#include "core/screen.h"
#include "core/search_kinds.h"
#include "core/shell_quote.h"

namespace tarnwell {
namespace {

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
    if (!list.empty()) list += &kind == &kSearchKinds.back() ? " or " : ", ";
    list += kind.optionName;
  }
  return list;
}

// Collects what the arguments say; the first problem met is the one reported.
class Parser {
 public:
  explicit Parser(std::span<const std::string_view> args) : args_(args) {}

  BatchCommand Run() {
    bool optionsEnded = false;
    for (next_ = 0; next_ < args_.size();) {
      const std::string_view arg = args_[next_++];
      if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
        positional_.push_back(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else {
        Option(arg);
      }
    }
    return Finish();
  }

 private:
  void Problem(std::string text) {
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
    } else if (const SearchKindRow* kind = FindKindOption(arg)) {
      if (request_.kindLetter != 0) Problem("give only one kind of search");
      request_.kindLetter = kind->letter;
    } else if (FileOption(arg, "--output", request_.outputPath)) {
    } else if (FileOption(arg, "--remaining", request_.remainingPath)) {
    } else if (FileOption(arg, "--printer", request_.printerName, "a printer name")) {
      request_.print = true;
    } else {
      Problem("unknown option " + ShellQuoted(arg));
    }
  }

  // --NAME FILE or --NAME=FILE. False when `arg` is not this option.
  bool FileOption(std::string_view arg, std::string_view name, std::optional<std::string>& target,
                  std::string_view what = "a file name") {
    std::optional<std::string_view> value;
    if (arg == name) {
      if (next_ < args_.size()) value = args_[next_++];
    } else if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
      value = arg.substr(name.size() + 1);
    } else {
      return false;
    }
    if (!value || value->empty()) {
      Problem(std::string(name) + " needs " + std::string(what));
    } else if (target) {
      Problem(std::string(name) + " given twice");
    } else {
      target = std::string(*value);
    }
    return true;
  }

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
    } else if (positional_.size() > 2) {
      Problem("unexpected argument " + ShellQuoted(positional_[2]));
    } else if (positional_.size() == 2 && positional_[1].empty()) {
      Problem("the list file name is empty");
    }
    if (request_.append && !request_.outputPath) Problem("--append needs --output");
    if (!problem_.empty()) {
      command.problem = problem_;
      return command;
    }
    request_.key = FoldUpper(positional_[0]);
    if (positional_.size() == 2 && positional_[1] != "-") request_.listPath = std::string(positional_[1]);
    command.action = BatchCommand::Action::Search;
    command.request = request_;
    return command;
  }

  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  std::vector<std::string_view> positional_;
  BatchRequest request_;
  bool help_ = false;
  bool version_ = false;
  std::string problem_;
};

}  // namespace

BatchCommand ParseBatchArguments(std::span<const std::string_view> args) { return Parser(args).Run(); }

std::string_view BatchUsageLine() {
  return "usage: tarnwell-find KIND KEY [LIST] [--output FILE [--append]] [--remaining FILE] [--crlf]"
         " [--print] [--printer NAME]";
}

}  // namespace tarnwell
