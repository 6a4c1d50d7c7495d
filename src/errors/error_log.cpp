#include "errors/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "errors/run_error.h"

namespace tarnwell {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Owns the log's descriptor so that a failed write still closes it.
class LogDescriptor {
 public:
  explicit LogDescriptor(int fd) : fd_(fd) {}
  LogDescriptor(const LogDescriptor&) = delete;
  LogDescriptor& operator=(const LogDescriptor&) = delete;
  ~LogDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and gives close()'s errno, 0 when it succeeded.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace

std::string ErrorLogEntry(int number, std::string_view lastFileOpened) {
  std::string entry = "*** Tarnwell *** Execution error # ";
  entry += std::to_string(number);
  entry += kLineEnd;
  entry += kLineEnd;
  entry += kLineEnd;
  if (!lastFileOpened.empty()) {
    entry += "Last file opened ";
    entry += lastFileOpened;
    entry += kLineEnd;
  }
  entry.append(66, '-');
  entry += kLineEnd;
  return entry;
}

void AppendErrorLogEntry(const std::string& path, int number, std::string_view lastFileOpened) {
  const std::string entry = ErrorLogEntry(number, lastFileOpened);

  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseFileError(FileOperation::OpenForAppending, errno, path);
  LogDescriptor log(fd);

  size_t written = 0;
  while (written < entry.size()) {
    const ssize_t n = ::write(log.get(), entry.data() + written, entry.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(FileOperation::Write, errno, path);
    }
    // A regular file that takes nothing has no room left.
    if (n == 0) RaiseFileError(FileOperation::Write, ENOSPC, path);
    written += static_cast<size_t>(n);
  }

  // Delayed write errors of network file systems come back from close().
  if (const int err = log.Close(); err != 0 && err != EINTR) {
    RaiseFileError(FileOperation::Close, err, path);
  }
}

}  // namespace tarnwell
