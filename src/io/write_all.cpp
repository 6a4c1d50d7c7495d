/*
 * Writes a byte sequence in a loop that looks for a pending termination before each write. Without
 * one, write gets all that is left. With one, the loop first polls until the grace deadline and
 * then offers at most PIPE_BUF bytes.
 */
#include "io/write_all.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "io/signal_watch.h"

namespace tarnwell {
namespace {

using Clock = std::chrono::steady_clock;

// Whether `fd` reports room (or an error, which the write then gives) before
// the termination grace ends.
bool WritableWithinGrace(int fd) {
  for (;;) {
    // Rounding up keeps a remaining 0.4 ms from becoming a zero timeout, which would give up
    // before the deadline. A deadline already past is clamped to 0, so the descriptor is still
    // polled once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(TerminationGraceEnd() - Clock::now());
    const int waitMs = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
    pollfd watch{fd, POLLOUT, 0};
    const int ready = ::poll(&watch, 1, waitMs);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    if (ready == 0) return false;
  }
}

}  // namespace

int WriteAll(int fd, std::string_view bytes, std::size_t* written) {
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    std::size_t piece = bytes.size() - done;
    if (const int signal = PendingTermination(); signal != 0) {
      if (!WritableWithinGrace(fd)) {
        // The throw skips the assignment at the end, so the count is stored here.
        if (written != nullptr) *written = done;
        throw TerminationRequest{signal};
      }
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    const ssize_t n = ::write(fd, bytes.data() + done, piece);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;  // the loop looks at a termination first
    err = n == 0 ? ENOSPC : errno;
    break;
  }
  if (written != nullptr) *written = done;
  return err;
}

}  // namespace tarnwell
