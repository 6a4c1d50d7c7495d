#pragma once
#include <sys/types.h>

#include <string>

#include "io/unique_fd.h"

namespace tarnwell {

// The one way the program opens a file: open(2) with `flags` plus O_CLOEXEC
// and O_NOCTTY. The open itself never waits: it is made with O_NONBLOCK, so
// that a pipe without a reader fails at once with ENXIO (opened for writing)
// and one without a writer opens at once (for reading); a device that would
// wait for a carrier does not. O_NONBLOCK is then taken off again unless
// `flags` asks for it, so that reads and writes wait as usual (a reader of a
// pipe waits for its writer with AwaitReady). An open interrupted by a signal
// is tried again, except when the program is to end: that throws
// TerminationRequest. On failure the descriptor is not valid and errno says why.
UniqueFd OpenFile(const std::string& path, int flags, mode_t mode = 0666);

}  // namespace tarnwell
