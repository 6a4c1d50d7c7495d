#pragma once
#include <poll.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace tarnwell {

// Thrown where SIGTERM, SIGHUP, SIGINT or another ending signal (SignalWatch)
// asks the program to end: out of a
// key wait, and out of any open, read, write or printer wait that the signal
// interrupted. Whoever catches it closes the files (whole lines), restores the
// terminal and ends the program with that signal.
struct TerminationRequest {
  int signal;
};

// While it lives, SIGINT and every signal that would end the program by
// itself (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals,
// ...) only set a flag that the key loop looks at; nothing is done inside the
// handler, and the program then ends by that signal with its files closed and
// the terminal restored. Not watched: the faults of the program's own code
// (SIGSEGV, SIGBUS, ...), SIGKILL, and SIGPIPE and SIGXFSZ, which are a
// write's to report (WriteSignalsAsErrors). Installed before curses starts,
// so that ncurses keeps its own handlers off these signals (its handler ends
// the program without closing files, and it leaves SIGHUP alone). A signal
// that is ignored when the watch starts stays ignored. The previous
// dispositions come back on destruction, and the flags are cleared. One
// watch at a time.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The ending signal other than SIGINT once one has come (it stays noted),
  // else 0.
  int endRequest() const;
  // Whether SIGINT came since the last call.
  bool TakeInterrupt();

 private:
  std::vector<struct sigaction> previous_;
};

// While it lives, SIGPIPE and SIGXFSZ are ignored: a write to a pipe whose
// reader has gone fails with EPIPE, and one past the file-size limit with
// EFBIG, so that they reach the error trap as any failed write does instead
// of ending the program with the terminal still raw. The previous
// dispositions come back on destruction.
class WriteSignalsAsErrors {
 public:
  WriteSignalsAsErrors();
  ~WriteSignalsAsErrors();
  WriteSignalsAsErrors(const WriteSignalsAsErrors&) = delete;
  WriteSignalsAsErrors& operator=(const WriteSignalsAsErrors&) = delete;

 private:
  struct sigaction previousPipe_ {};
  struct sigaction previousFileSize_ {};
};

// The signal that asks the program to end and that no one has acted on yet:
// an ending signal other than SIGINT, else SIGINT not yet taken as a key; 0 when there is none
// (always 0 while no watch lives). Waiting calls look at it before they wait
// again, so that no retry outlives the request.
int PendingTermination();

// How long, after the request came, the writes still owed to the files may
// wait for their descriptors: long enough for a live reader to take the
// buffered whole lines, short enough that a reader that has stopped cannot
// keep the program.
inline constexpr std::chrono::milliseconds kTerminationGrace{1000};
// When that grace ends; only meaningful while PendingTermination() is not 0.
std::chrono::steady_clock::time_point TerminationGraceEnd();

// While it lives, the watched signals and SIGWINCH (a terminal's new size)
// reach this thread only inside Poll: one that comes between a look at what
// they note and the wait that follows is held back until that wait, which it
// then ends. So a wait needs no timeout to see a signal: a program waiting
// for a key sleeps until the key or the signal comes.
class SignalsHeldOutsideWaits {
 public:
  SignalsHeldOutsideWaits();
  ~SignalsHeldOutsideWaits();
  SignalsHeldOutsideWaits(const SignalsHeldOutsideWaits&) = delete;
  SignalsHeldOutsideWaits& operator=(const SignalsHeldOutsideWaits&) = delete;

  // poll(2), the signals let in while it waits (-1: no time limit): > 0
  // ready, 0 time is up, -1 with errno EINTR when a signal came.
  int Poll(pollfd* fds, nfds_t count, int waitMs) const;

 private:
  sigset_t previous_{};
};

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), or reports an
// error or hang-up, for the read or write that follows to find out; true
// then, false when `most` (when given) has passed first. A pending
// termination ends the wait with TerminationRequest; the signals are held
// back between the look at the flags and the wait, so one that comes in
// between still wakes it. Other signals do not end the wait.
bool AwaitReady(int fd, short events, std::optional<std::chrono::milliseconds> most = std::nullopt);

}  // namespace tarnwell
