/*
 * Appends one message to a file that another program may read and delete at any moment.
 * AppendWhole holds the ending signals back, opens the file, locks it, checks that the path still
 * names the file it locked, and only then notes the size and writes. That order matters: a size
 * read without the lock could be out of date, and a short write is cut back to it. Closing the
 * descriptor gives the lock up, on errors as well.
 */
#include "io/whole_append.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "io/open_file.h"

namespace tarnwell {
namespace {

constexpr std::chrono::milliseconds kLockWait{5000};
constexpr std::chrono::milliseconds kLockRetry{10};
// Counts the reopens after the first open: attempts 0 to 4 go round again, attempt 5 throws.
constexpr int kReopens = 5;

// Holds the ending signals back while the file may be half written.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  // A signal that came meanwhile is pending and gets delivered here, unless the thread had it
  // blocked before.
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void Lock(int fd, const std::string& shown) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  // LOCK_NB with a short sleep, because a blocking flock has no time limit of its own.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) RaiseFileError(FileOperation::OpenForAppending, errno, shown);
    if (std::chrono::steady_clock::now() >= deadline) {
      throw RunError(ErrorNumberFromErrno(FileOperation::OpenForAppending, EWOULDBLOCK),
                     shown + ": locked by another program for " + std::to_string(kLockWait.count()) + " ms");
    }
    std::this_thread::sleep_for(kLockRetry);
  }
}

// The file at `path` is still the one `fd` holds (its reader has not taken it away).
bool StillInPlace(int fd, const std::string& path) {
  // Device and inode together identify a file. A path that is gone makes stat fail and counts as
  // "not in place", so the caller opens again and O_CREAT makes a new file.
  struct stat held{};
  struct stat named{};
  if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

void AppendWhole(const std::string& path, std::string_view message, mode_t createMode) {
  const std::string shown = ShellQuoted(path);
  const EndingSignalsHeld held;
  for (int attempt = 0;; ++attempt) {
    UniqueFd fd = OpenFile(path, O_WRONLY | O_APPEND | O_CREAT, createMode);
    if (!fd.valid()) RaiseFileError(FileOperation::OpenForAppending, errno, shown);
    Lock(fd.get(), shown);
    if (!StillInPlace(fd.get(), path)) {
      if (attempt < kReopens) continue;
      throw RunError(ErrorNumberFromErrno(FileOperation::OpenForAppending, ENOENT),
                     shown + ": taken away as soon as it was opened, " + std::to_string(kReopens) + " times");
    }
    struct stat before{};
    if (::fstat(fd.get(), &before) != 0) RaiseFileError(FileOperation::OpenForAppending, errno, shown);
    ssize_t put = 0;
    // EINTR means that no byte was taken, so the retry cannot put the message in twice.
    do {
      put = ::write(fd.get(), message.data(), message.size());
    } while (put < 0 && errno == EINTR);
    if (put == static_cast<ssize_t>(message.size())) {
      if (const int err = fd.Close(); err != 0) RaiseFileError(FileOperation::Close, err, shown);
      return;
    }
    // ENOSPC for a write that took nothing, EFBIG past the size limit; a
    // short write means the same (the disk or the limit was reached).
    const int err = put < 0 ? errno : ENOSPC;
    // With 100 bytes before and 20 of 50 taken, the file is cut from 120 back to 100.
    if (put > 0 && ::ftruncate(fd.get(), before.st_size) != 0) {
      throw RunError(ErrorNumberFromErrno(FileOperation::Write, err),
                     shown + ": the answer was cut short and could not be taken out again: " +
                         std::strerror(errno));
    }
    RaiseFileError(FileOperation::Write, err, shown);
  }
}

}  // namespace tarnwell
