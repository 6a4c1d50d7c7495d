#include "errors/run_error.h"

#include <cerrno>
#include <cstring>

namespace tarnwell {
namespace {

bool IsOpening(FileOperation operation) {
  return operation == FileOperation::OpenForReading || operation == FileOperation::OpenForWriting ||
         operation == FileOperation::OpenForAppending;
}

bool IsCreating(FileOperation operation) {
  return operation == FileOperation::OpenForWriting || operation == FileOperation::OpenForAppending;
}

// The printer is one device path that is opened and written; what the file
// system says about that path means the device is not there, and a full or
// non-blocking device is a device failure or a device that is not ready.
int PrinterErrorNumber(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENODEV:
    case ENXIO:
      return 68;
    case EAGAIN:
    case ETIMEDOUT:
      return 24;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 57;
    default:
      return -1;
  }
}

}  // namespace

int ErrorNumberFromErrno(FileOperation operation, int err) {
  if (operation == FileOperation::Print) {
    if (int number = PrinterErrorNumber(err); number >= 0) return number;
  }
  switch (err) {
    case ENOENT:
      // Opening for reading: the file itself is missing. Creating a file can
      // only miss a directory on its path.
      if (operation == FileOperation::OpenForReading) return 53;
      return IsCreating(operation) ? 76 : 57;
    case ENOTDIR:
    case ELOOP:
      return 76;
    case ENAMETOOLONG:
    case EILSEQ:
      return 64;
    case EINVAL:
      // Some file systems refuse characters in a name with EINVAL; elsewhere
      // it is a device or driver refusing the request.
      return IsOpening(operation) ? 64 : 57;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 75;
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return 70;
    case EAGAIN:
      // At open time a lease or lock held by another process; on a read or a
      // write a non-blocking descriptor that is not ready.
      return IsOpening(operation) ? 70 : 24;
    case ETIMEDOUT:
      return 24;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENOSPC:
    case EDQUOT:
      // Creating a file that finds no room for one more entry or inode is the
      // directory being full; anywhere else the data did not fit.
      return IsCreating(operation) ? 67 : 61;
    case EFBIG:
      return 61;
    case ENOMEDIUM:
      return 71;
    case EMEDIUMTYPE:
      return 72;
    case ENXIO:
    case ENODEV:
      return 68;
    case ENOMEM:
      return 7;
    case EIO:
    default:
      return 57;
  }
}

void RaiseFileError(FileOperation operation, int err, std::string_view path) {
  std::string detail(path);
  detail += ": ";
  detail += std::strerror(err);
  throw RunError(ErrorNumberFromErrno(operation, err), std::move(detail));
}

}  // namespace tarnwell
