/*
 * Reads the arguments in two steps: Run hands each option to Option, then Finish judges the
 * command, the file names and which options go together. Positional arguments gather in line_
 * meanwhile, so Finish must run after the loop. A mistake does not stop the reading; it is noted
 * and reported at the end.
 */
#include "list/list_options.h"

#include "core/command_line.h"
#include "core/shell_quote.h"

namespace tarnwell::list {
namespace {

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> args) : line_(args) {}

  ListRequest Run() {
    while (const auto arg = line_.NextOption()) Option(*arg);
    return Finish();
  }

 private:
  void Problem(std::string text) {
    // The first problem wins, so later checks may run on half-filled state without hiding the real
    // cause.
    if (problem_.empty()) problem_ = std::move(text);
  }

  // --NAME VALUE or --NAME=VALUE; none when `arg` is not this option.
  std::optional<std::string_view> Value(std::string_view arg, std::string_view name, bool& matched) {
    std::optional<std::string_view> value;
    // An empty result has two meanings, another option or a missing value; `matched` tells them
    // apart.
    matched = line_.Takes(arg, name, value);
    if (matched && !value) Problem(std::string(name) + " needs a value");
    return value;
  }

  void Option(std::string_view arg) {
    bool matched = false;
    if (arg == "--help") {
      help_ = true;
    } else if (arg == "--version") {
      version_ = true;
    } else if (arg == "--fix") {
      request_.fix = true;
    } else if (auto output = Value(arg, "--output", matched); matched) {
      // Value has already noted the problem; the branch tests `matched`, so the option is not
      // called unknown as well.
      if (!output) return;
      if (output->empty())
        Problem("--output needs a file name");
      else if (outputGiven_)
        Problem("--output given twice");
      // An empty outputPath means standard output, so a flag of its own records that the option
      // was given.
      outputGiven_ = true;
      request_.outputPath = std::string(*output);
    } else if (auto format = Value(arg, "--format", matched); matched) {
      if (!format) return;
      if (request_.format) Problem("--format given twice");
      request_.format = FormatNamed(*format);
      if (!request_.format) {
        Problem("unknown format " + ShellQuoted(*format) + " (" + FormatNames() + ")");
      }
    } else {
      Problem("unknown option " + ShellQuoted(arg));
    }
  }

  ListRequest Finish() {
    ListRequest request;
    // Tested before problem_, so "--help --bogus" still shows help; with both options given, help
    // wins over version.
    if (help_ || version_) {
      request.action = help_ ? ListRequest::Action::Help : ListRequest::Action::Version;
      return request;
    }
    bool import = false;
    if (positional_.empty()) {
      Problem("no command given (import or check)");
    } else if (positional_[0] == "import") {
      import = true;
    } else if (positional_[0] != "check") {
      Problem("unknown command " + ShellQuoted(positional_[0]) + " (import or check)");
    }
    if (!positional_.empty()) {
      if (positional_.size() == 1) Problem(import ? "no file to import given" : "no list to check given");
      for (std::size_t i = 1; i < positional_.size(); ++i) {
        if (positional_[i].empty()) Problem("a file name is empty");
        request_.files.emplace_back(positional_[i]);
      }
    }
    if (import && request_.fix) Problem("--fix belongs to check");
    if (!import && request_.format) Problem("--format belongs to import");
    if (!import && outputGiven_ && !request_.fix) Problem("check takes --output only with --fix");
    if (!problem_.empty()) {
      // Action stays at its default, UsageError, and nothing read so far goes out with it.
      request.problem = problem_;
      return request;
    }
    request_.action = import ? ListRequest::Action::Import : ListRequest::Action::Check;
    return request_;
  }

  CommandLine line_;
  // Refers into line_, so it must stay declared after it.
  const std::vector<std::string_view>& positional_ = line_.positionals();
  ListRequest request_;
  bool help_ = false;
  bool version_ = false;
  bool outputGiven_ = false;
  std::string problem_;
};

}  // namespace

ListRequest ParseListArguments(std::span<const std::string_view> args) { return Parser(args).Run(); }

std::string_view ListUsage() {
  return "usage: tarnwell-list import [--format F] [--output FILE] FILE...\n"
         "       tarnwell-list check [--fix [--output FILE]] LIST...";
}

}  // namespace tarnwell::list
