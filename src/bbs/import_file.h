#pragma once
#include <string>
#include <string_view>

namespace tarnwell::bbs {

// Adds `message` to the end of FBB's import file at `path` (created, mode
// 0600, when missing) so that FBB never reads half of it: under an exclusive
// lock of the file (flock), in one write(2). A write that fails or takes only
// part of the message is cut back (ftruncate) to the size the file had
// before, and RunError is thrown; so is a file that cannot be opened or
// locked within a few seconds. When FBB takes the file away (reads and
// deletes it) between the open and the lock, the new file is written
// instead. The ending signals wait until the file is whole again.
void AppendToImportFile(const std::string& path, std::string_view message);

}  // namespace tarnwell::bbs
