#pragma once
#include <span>
#include <string_view>

namespace tarnwell::list {

// The whole of tarnwell-list on the arguments after the program name; gives
// the exit status.
int RunListCommand(std::span<const std::string_view> args);

}  // namespace tarnwell::list
