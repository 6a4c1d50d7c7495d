/*
 * The result goes into a UniqueFd even when it is -1, so callers must test valid().
 */
#include "platform/open_file.h"

#include <fcntl.h>

#include <cerrno>

namespace tarnwell {

UniqueFd OpenFile(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

}  // namespace tarnwell
