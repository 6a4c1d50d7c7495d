#pragma once
#include <string>

namespace tarnwell::bbs {

// FBB's import file as FBB itself names it: what `fbbgetconf import` prints
// (run without a shell, found on PATH or in /usr/sbin, with FBBCONF from the
// environment FBB gave the server). Throws std::runtime_error saying why
// when there is no such program, it fails, or it prints no path within a few
// seconds.
std::string ImportPathFromFbb();

}  // namespace tarnwell::bbs
