#pragma once
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace tarnwell {

// The one way the program opens a file: open(2) with `flags` plus O_CLOEXEC
// and O_NOCTTY, tried again when a signal interrupts it. On failure the
// descriptor is not valid and errno says why.
UniqueFd OpenFile(const std::string& path, int flags, mode_t mode = 0666);

}  // namespace tarnwell
