#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarnwell {

/// Walks the arguments that follow a program's name, as the command-line
/// programs read them: options one at a time, every other argument kept in
/// order as a positional one. After "--" every argument is positional; so is
/// a lone "-" (standard input). Pure.
class CommandLine {
 public:
  explicit CommandLine(std::span<const std::string_view> args) : args_(args) {}

  /// The next option; none once every argument has been walked.
  std::optional<std::string_view> NextOption();

  /// Whether `option` is `name` with a value: "--NAME VALUE" (the value is
  /// the next argument, which is taken) or "--NAME=VALUE". `value` is left
  /// empty when the value is missing at the end of the line.
  bool Takes(std::string_view option, std::string_view name, std::optional<std::string_view>& value);

  const std::vector<std::string_view>& positionals() const { return positionals_; }

 private:
  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  bool optionsEnded_ = false;
  std::vector<std::string_view> positionals_;
};

}  // namespace tarnwell
