#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace tarnwell {

// Adds `message` to the end of the file at `path` (created with `createMode`
// when missing) whole or not at all, so that a program that reads and
// deletes that file (a BBS's import file) never reads half of it: under an
// exclusive lock of the file (flock), in one write(2). A write that fails or takes only
// part of the message is cut back (ftruncate) to the size the file had
// before, and RunError is thrown; so is a file that cannot be opened or
// locked within a few seconds. When its reader takes the file away (reads and
// deletes it) between the open and the lock, the new file is written
// instead. The ending signals wait until the file is whole again.
void AppendWhole(const std::string& path, std::string_view message, mode_t createMode);

}  // namespace tarnwell
