/*
 * Opens a path without blocking, then clears O_NONBLOCK on the new descriptor when the caller did
 * not ask for it.
 */
#include "io/open_file.h"

#include <fcntl.h>

#include <cerrno>

#include "io/signal_watch.h"

namespace tarnwell {

UniqueFd OpenFile(const std::string& path, int flags, mode_t mode) {
  int fd;
  for (;;) {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EINTR) break;
    if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
  }
  UniqueFd file(fd);
  if (file.valid() && (flags & O_NONBLOCK) == 0) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
      // Reset closes the descriptor, and that close may overwrite errno, so the fcntl error is
      // saved and put back.
      const int err = errno;
      file.Reset();
      errno = err;
    }
  }
  return file;
}

}  // namespace tarnwell
