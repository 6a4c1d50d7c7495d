#include "fs/terminal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/open_file.h"

namespace tarnwell {

bool IsTerminalDevice(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  // O_NONBLOCK kept: a serial line must not wait for its carrier here.
  const UniqueFd device = OpenFile(path, O_RDONLY | O_NONBLOCK);
  return device.valid() && ::isatty(device.get()) == 1;
}

}  // namespace tarnwell
