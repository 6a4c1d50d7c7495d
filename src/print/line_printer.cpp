#include "print/line_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

#include "core/run_error.h"
#include "io/open_file.h"
#include "io/signal_watch.h"
#include "io/write_all.h"

namespace tarnwell {
namespace {

using Clock = std::chrono::steady_clock;

// A device without poll support reports itself writable at once even while it
// refuses bytes; between such tries the writer rests this long.
constexpr std::chrono::milliseconds kRetryPause{10};

// Keeps a write to a pipe whose reader has gone from killing the program:
// SIGPIPE is held back while the guard lives, and one raised by our own write
// is taken off again, so that the write's EPIPE is reported as an error.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;
  ~SigpipeGuard() {
    if (raised_ && !alreadyPending_) {
      const timespec noWait{};
      while (sigtimedwait(&pipe_, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  void NoteBrokenPipe() { raised_ = true; }

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool alreadyPending_ = false;
  bool raised_ = false;
};

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

}  // namespace

int PrinterFaultFromStatus(int status) {
  if (status & LP_PERRORP) return 0;  // the error line is active low
  if (status & LP_POUTPA) return kOutOfPaper;
  if (!(status & LP_PSELECD)) return kDeviceTimeout;
  return kDeviceFault;
}

LinePrinter::LinePrinter(std::string devicePath, std::chrono::milliseconds writeTimeout)
    : devicePath_(std::move(devicePath)), writeTimeout_(writeTimeout) {}

void LinePrinter::Close() {
  // Every byte was taken by a write that succeeded; there is nothing left that
  // a failing close could lose on a device, so its result is not looked at.
  fd_.Reset();
}

void LinePrinter::PrintLine(std::string_view text) {
  if (!fd_.valid()) Open();
  RaiseIfFaulted();
  std::string line;
  line.reserve(text.size() + 2);
  line += text;
  line += "\r\n";
  WriteWithin(line);
}

void LinePrinter::Open() {
  // Non-blocking, so that a device or pipe that is not ready never holds the
  // program: a pipe without a reader fails at once with ENXIO, and writes are
  // waited for with a time limit. No O_CREAT: a missing device stays missing.
  fd_ = OpenFile(devicePath_, O_WRONLY | O_APPEND | O_NONBLOCK);
  if (!fd_.valid()) RaiseFileError(FileOperation::Print, errno, devicePath_);
  hasStatus_ = true;
}

int LinePrinter::ReportedFault(bool raiseOnQueryFailure) {
  if (!hasStatus_) return 0;
  int status = 0;
  int result;
  for (;;) {
    result = ::ioctl(fd_.get(), LPGETSTATUS, &status);
    if (result == 0 || errno != EINTR) break;
    if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
  }
  if (result == 0) return PrinterFaultFromStatus(status);
  if (errno == ENOTTY || errno == EINVAL) {
    hasStatus_ = false;  // not a printer port: go by the writes alone
    return 0;
  }
  if (raiseOnQueryFailure) RaiseFileError(FileOperation::Print, errno, devicePath_);
  return 0;
}

void LinePrinter::RaiseIfFaulted() {
  if (const int fault = ReportedFault(true); fault != 0) {
    throw RunError(fault, devicePath_ + ": the printer reports a fault");
  }
}

void LinePrinter::RaiseWriteFailure(int err) {
  // The driver says EIO or ENOSPC for several printer states; the status byte
  // tells them apart where there is one.
  if (const int fault = ReportedFault(false); fault != 0) {
    throw RunError(fault, devicePath_ + ": the printer reports a fault");
  }
  RaiseFileError(FileOperation::Print, err, devicePath_);
}

void LinePrinter::RaiseTimeout() {
  if (const int fault = ReportedFault(false); fault != 0) {
    throw RunError(fault, devicePath_ + ": the printer reports a fault");
  }
  throw RunError(kDeviceTimeout, devicePath_ + ": the printer took nothing for " +
                                     std::to_string(writeTimeout_.count()) + " ms");
}

void LinePrinter::WriteWithin(std::string_view bytes) {
  SigpipeGuard sigpipeGuard;
  // The time limit runs from the last byte the device took, so a slow printer
  // that keeps taking bytes is never cut off.
  auto deadline = Clock::now() + writeTimeout_;
  bool pollSaidReady = false;
  while (!bytes.empty()) {
    std::size_t taken = 0;
    const int err = WriteAll(fd_.get(), bytes, &taken);
    if (err == 0) return;
    if (taken > 0) {
      bytes.remove_prefix(taken);
      deadline = Clock::now() + writeTimeout_;
      pollSaidReady = false;
    }
    if (err == EPIPE) sigpipeGuard.NoteBrokenPipe();
    if (err != EAGAIN) RaiseWriteFailure(err);

    if (Clock::now() >= deadline) RaiseTimeout();
    if (pollSaidReady) {
      const auto pause = std::min<Clock::duration>(kRetryPause, deadline - Clock::now());
      std::this_thread::sleep_for(pause);
    }
    pollfd waitFor{fd_.get(), POLLOUT, 0};
    const int ready = ::poll(&waitFor, 1, MillisecondsUntil(deadline));
    if (ready == 0) RaiseTimeout();
    if (ready < 0) {
      if (errno != EINTR) RaiseWriteFailure(errno);
      // The wait for a printer ends with the program: nothing waits past a
      // termination signal.
      if (const int signal = PendingTermination(); signal != 0) throw TerminationRequest{signal};
      continue;
    }
    // Writable, or an error or hang-up that the next write reports.
    pollSaidReady = true;
  }
}

}  // namespace tarnwell
