#pragma once
#include <cstddef>
#include <string_view>

namespace tarnwell {

// The one way the program writes bytes out: write(2) until all of `bytes` is
// taken, going on after short writes and interrupted calls. Gives 0, or the
// errno of the write that failed (ENOSPC for one that took nothing, the sign
// of a full medium). `written`, when given, is how many bytes were taken.
int WriteAll(int fd, std::string_view bytes, std::size_t* written = nullptr);

}  // namespace tarnwell
