#pragma once
#include <signal.h>

#include <array>
#include <chrono>

namespace tarnwell {

// Thrown where SIGTERM, SIGHUP or SIGINT asks the program to end: out of a
// key wait, and out of any open, read, write or printer wait that the signal
// interrupted. Whoever catches it closes the files (whole lines), restores the
// terminal and ends the program with that signal.
struct TerminationRequest {
  int signal;
};

// While it lives, SIGINT, SIGTERM and SIGHUP only set a flag that the key
// loop looks at; nothing is done inside the handler. Installed before curses
// starts, so that ncurses keeps its own handlers off these signals (its
// handler ends the program without closing files, and it leaves SIGHUP
// alone). A signal that is ignored when the watch starts stays ignored. The
// previous dispositions come back on destruction, and the flags are cleared.
// One watch at a time.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // SIGTERM or SIGHUP once one has come (it stays noted), else 0.
  int endRequest() const;
  // Whether SIGINT came since the last call.
  bool TakeInterrupt();

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> previous_{};
};

// The signal that asks the program to end and that no one has acted on yet:
// SIGTERM or SIGHUP, else SIGINT not yet taken as a key; 0 when there is none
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

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), or reports an
// error or hang-up, for the read or write that follows to find out. A pending
// termination ends the wait with TerminationRequest; the signals are held
// back between the look at the flags and the wait, so one that comes in
// between still wakes it. Other signals do not end the wait.
void AwaitReady(int fd, short events);

}  // namespace tarnwell
