/*
 * Loops over write(2), moving through the buffer by each short count.
 */
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace tarnwell {

int WriteAll(int fd, std::string_view bytes, std::size_t* written) {
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN from a non-blocking descriptor also ends the loop, so the caller can wait and resume
    // after `written` bytes.
    err = n == 0 ? ENOSPC : errno;
    break;
  }
  if (written != nullptr) *written = done;
  return err;
}

}  // namespace tarnwell
