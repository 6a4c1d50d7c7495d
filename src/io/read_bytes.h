#pragma once
#include <cstddef>
#include <span>
#include <string>

namespace tarnwell {

// Reads into all of `out` from the descriptor's offset on, or as much as is
// left before the end: the count. For records of a binary file, which the
// line reader would cut at their line-end and NUL bytes. Read failures throw
// RunError naming `name`; a termination signal while a read waits throws
// TerminationRequest.
std::size_t ReadBytes(int fd, std::span<unsigned char> out, const std::string& name);

// The first `limit` bytes of the file at `path` (all of a smaller one), as
// they are: a small file read whole, such as a request or a settings file.
// Throws RunError naming the file when it cannot be opened or read.
std::string ReadFileStart(const std::string& path, std::size_t limit);

// The first bytes of a regular file (up to `limit`), without moving its
// offset; empty where the descriptor cannot be read so (a pipe). Other read
// failures throw RunError naming `name`.
std::string PeekBytes(int fd, std::size_t limit, const std::string& name);

}  // namespace tarnwell
