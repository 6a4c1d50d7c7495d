#pragma once
#include <cstddef>
#include <string>

namespace tarnwell::bbs {

// The first `limit` bytes of the file at `path` (all of a smaller one), as
// they are. Throws RunError naming the file when it cannot be opened or read.
std::string ReadFileStart(const std::string& path, std::size_t limit);

}  // namespace tarnwell::bbs
