/*
 * Walks the arguments with one shared position: NextOption moves it past positional arguments to
 * an option, and Takes may move it on to fetch that option's value, so Takes must come before the
 * next NextOption.
 */
#include "core/command_line.h"

namespace tarnwell {

std::optional<std::string_view> CommandLine::NextOption() {
  while (next_ < args_.size()) {
    const std::string_view arg = args_[next_++];
    if (optionsEnded_ || arg == "-" || !arg.starts_with('-')) {
      positionals_.push_back(arg);
    } else if (arg == "--") {
      optionsEnded_ = true;
    } else {
      return arg;
    }
  }
  return std::nullopt;
}

bool CommandLine::Takes(std::string_view option, std::string_view name,
                        std::optional<std::string_view>& value) {
  value.reset();
  if (option == name) {
    // Taken as it stands, even if it begins with a dash.
    if (next_ < args_.size()) value = args_[next_++];
    return true;
  }
  if (option.size() > name.size() && option.starts_with(name) && option[name.size()] == '=') {
    // "--NAME=" gives an empty value, not a missing one.
    value = option.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace tarnwell
