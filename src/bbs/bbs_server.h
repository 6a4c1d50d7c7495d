#pragma once
#include <span>
#include <string_view>

namespace tarnwell::bbs {

// The whole of tarnwell-bbs on the arguments after the program name: help,
// version, or the answer to the request file FBB names. Gives the exit
// status: 0 when the request was answered (or had no sender to answer), 1
// when no answer could be written (the request file then stays for a later
// try), 2 for a wrong command line.
int RunBbsServer(std::span<const std::string_view> args);

}  // namespace tarnwell::bbs
