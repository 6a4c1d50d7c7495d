/*
 * Closes the held descriptor, with or without reporting the result.
 */
#include "io/unique_fd.h"

#include <unistd.h>

#include <cerrno>

namespace tarnwell {

void UniqueFd::Reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

int UniqueFd::Close() noexcept {
  if (fd_ < 0) return 0;
  // fd_ is emptied first, so a failed close is not repeated by the destructor.
  const int result = ::close(std::exchange(fd_, -1));
  return result == 0 || errno == EINTR ? 0 : errno;
}

}  // namespace tarnwell
