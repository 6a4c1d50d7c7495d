#include "core/run_error.h"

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
    case ENXIO: return kDeviceUnavailable;
    case EAGAIN:
    case ETIMEDOUT: return kDeviceTimeout;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDeviceIoError;
    default: return -1;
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
      if (operation == FileOperation::OpenForReading) return kFileNotFound;
      return IsCreating(operation) ? kPathNotFound : kDeviceIoError;
    case ENOTDIR:
    case ELOOP: return kPathNotFound;
    case ENAMETOOLONG:
    case EILSEQ: return kBadFileName;
    case EINVAL:
      // Some file systems refuse characters in a name with EINVAL; elsewhere
      // it is a device or driver refusing the request.
      return IsOpening(operation) ? kBadFileName : kDeviceIoError;
    case EACCES:
    case EPERM:
    case EISDIR: return kPathFileAccessError;
    case EROFS:
    case ETXTBSY:
    case EBUSY: return kPermissionDenied;
    case EAGAIN:
      // At open time a lease or lock held by another process; on a read or a
      // write a non-blocking descriptor that is not ready.
      return IsOpening(operation) ? kPermissionDenied : kDeviceTimeout;
    case ETIMEDOUT: return kDeviceTimeout;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
      // Creating a file that finds no room for one more entry or inode is the
      // directory being full; anywhere else the data did not fit.
      return IsCreating(operation) ? kTooManyFiles : kDiskFull;
    case EFBIG: return kDiskFull;
    case ENOMEDIUM: return kDiskNotReady;
    case EMEDIUMTYPE: return kDiskMediaError;
    case ENXIO:
    case ENODEV:
      // Also a named pipe that nobody reads, opened for writing: opens never
      // wait, so the missing reader is a device that is not there.
      return kDeviceUnavailable;
    case ENOMEM: return kOutOfMemory;
    case EIO:
    default: return kDeviceIoError;
  }
}

void RaiseFileError(FileOperation operation, int err, std::string_view path) {
  std::string detail(path);
  detail += ": ";
  detail += std::strerror(err);
  throw RunError(ErrorNumberFromErrno(operation, err), std::move(detail));
}

}  // namespace tarnwell
