#pragma once
#include <cstddef>
#include <string_view>

namespace tarnwell {

// The one way the program writes bytes out: write(2) until all of `bytes` is
// taken, going on after short writes and interrupted calls. Gives 0, or the
// errno of the write that failed (ENOSPC for one that took nothing, the sign
// of a full medium). `written`, when given, is how many bytes were taken.
//
// Once the program is to end (PendingTermination), the bytes in hand still go
// out, whole lines as the callers hand them over, but no write waits past the
// termination grace: each piece waits for the descriptor at most that long,
// and is no bigger than a pipe takes without waiting once it reports room.
// When the grace is over and bytes are left, TerminationRequest is thrown.
int WriteAll(int fd, std::string_view bytes, std::size_t* written = nullptr);

}  // namespace tarnwell
