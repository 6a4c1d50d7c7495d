#pragma once
#include <span>
#include <string_view>

namespace tarnwell {

// The whole of tarnwell-find on the arguments after the program name: help,
// version, a usage error or one search, with every failure reported on
// standard error. Gives the exit status: 0 results found, 1 none, 2 trouble.
int RunFindCommand(std::span<const std::string_view> args);

}  // namespace tarnwell
