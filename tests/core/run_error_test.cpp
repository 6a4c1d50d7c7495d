#include "core/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tarnwell {
namespace {

using Op = FileOperation;

struct MappingCase {
  Op operation;
  int err;
  int expected;
};

std::string Describe(const MappingCase& c) {
  return std::string("operation ") + std::to_string(static_cast<int>(c.operation)) + ", " +
         strerrorname_np(c.err);
}

TEST(ErrorNumberFromErrnoTest, MapsEachFailureToItsErrorNumber) {
  const MappingCase cases[] = {
      // A missing file to be read; a missing directory on the path of a file to be made.
      {Op::OpenForReading, ENOENT, 53},
      {Op::OpenForWriting, ENOENT, 76},
      {Op::OpenForAppending, ENOENT, 76},
      {Op::OpenForReading, ENOTDIR, 76},
      {Op::OpenForWriting, ENOTDIR, 76},
      {Op::OpenForAppending, ELOOP, 76},
      {Op::Read, ENOENT, 57},
      // Names the file system cannot hold.
      {Op::OpenForWriting, ENAMETOOLONG, 64},
      {Op::OpenForReading, EILSEQ, 64},
      {Op::OpenForWriting, EINVAL, 64},
      {Op::Write, EINVAL, 57},
      // Opening refused.
      {Op::OpenForReading, EACCES, 75},
      {Op::OpenForWriting, EACCES, 75},
      {Op::OpenForWriting, EPERM, 75},
      {Op::OpenForWriting, EISDIR, 75},
      {Op::Read, EISDIR, 75},
      // Write-protected medium, sharing and lock conflicts.
      {Op::OpenForWriting, EROFS, 70},
      {Op::OpenForAppending, EROFS, 70},
      {Op::OpenForWriting, ETXTBSY, 70},
      {Op::OpenForWriting, EBUSY, 70},
      {Op::OpenForReading, EAGAIN, 70},
      {Op::OpenForWriting, EAGAIN, 70},
      {Op::Read, EAGAIN, 24},
      {Op::Write, EAGAIN, 24},
      {Op::Read, ETIMEDOUT, 24},
      // Too many files, and no room for one more in the directory.
      {Op::OpenForReading, EMFILE, 67},
      {Op::OpenForWriting, ENFILE, 67},
      {Op::OpenForWriting, ENOSPC, 67},
      {Op::OpenForAppending, EDQUOT, 67},
      // Disk full.
      {Op::Write, ENOSPC, 61},
      {Op::Write, EDQUOT, 61},
      {Op::Write, EFBIG, 61},
      {Op::Close, ENOSPC, 61},
      // Drive not ready and unknown medium.
      {Op::OpenForReading, ENOMEDIUM, 71},
      {Op::Read, EMEDIUMTYPE, 72},
      // Devices that are not there.
      {Op::OpenForWriting, ENXIO, 68},
      {Op::OpenForAppending, ENXIO, 68},  // a named pipe that nobody reads: ERROR.LOG, an appended output
      {Op::OpenForReading, ENODEV, 68},
      // Memory.
      {Op::OpenForReading, ENOMEM, 7},
      {Op::Write, ENOMEM, 7},
      {Op::Print, ENOMEM, 7},
      // Device failures and everything not named above.
      {Op::Read, EIO, 57},
      {Op::Write, EIO, 57},
      {Op::Close, EIO, 57},
      {Op::Write, EPIPE, 57},
      {Op::Read, EINTR, 57},
      {Op::Read, EBADF, 57},
      {Op::Read, ESTALE, 57},
      {Op::OpenForReading, EOVERFLOW, 57},
      // The printer device.
      {Op::Print, ENOENT, 68},
      {Op::Print, ENOTDIR, 68},
      {Op::Print, ENODEV, 68},
      {Op::Print, ENXIO, 68},
      {Op::Print, EAGAIN, 24},
      {Op::Print, ETIMEDOUT, 24},
      {Op::Print, ENOSPC, 57},
      {Op::Print, EFBIG, 57},
      {Op::Print, EIO, 57},
      {Op::Print, EPIPE, 57},
      {Op::Print, EINVAL, 57},
      {Op::Print, EACCES, 75},
      {Op::Print, EBUSY, 70},
  };
  for (const MappingCase& c : cases) {
    EXPECT_EQ(ErrorNumberFromErrno(c.operation, c.err), c.expected) << Describe(c);
  }
}

TEST(RaiseFileErrorTest, ThrowsTheMappedNumberWithPathAndSystemText) {
  try {
    RaiseFileError(FileOperation::OpenForReading, ENOENT, "LIST.TXT");
    FAIL() << "RaiseFileError returned";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), 53);
    EXPECT_EQ(std::string(e.what()), std::string("LIST.TXT: ") + std::strerror(ENOENT));
  }
}

}  // namespace
}  // namespace tarnwell
