#include "print/unlinked_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "core/run_error.h"
#include "io/open_file.h"

namespace tarnwell {

UniqueFd OpenAnonymousFile(const std::string& dir) {
  return OpenFile(dir, O_TMPFILE | O_RDWR | O_EXCL, 0600);
}

UniqueFd OpenUnlinkedFile(const std::string& dir, UniqueFd (*openAnonymous)(const std::string&)) {
  UniqueFd fd = openAnonymous(dir);
  if (fd.valid()) return fd;
  // What a file system without O_TMPFILE answers (EISDIR from kernels that
  // do not know the flag).
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT)
    RaiseFileError(FileOperation::Print, errno, dir);
  std::string pattern = dir + "/tarnwell-print-XXXXXX";
  fd.Reset(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) RaiseFileError(FileOperation::Print, errno, pattern);
  ::unlink(pattern.c_str());
  return fd;
}

}  // namespace tarnwell
