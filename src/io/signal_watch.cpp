#include "io/signal_watch.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace tarnwell {
namespace {

volatile std::sig_atomic_t gInterrupt = 0;
volatile std::sig_atomic_t gEndRequest = 0;
// When the first of them came, in whole milliseconds of CLOCK_MONOTONIC (the
// clock of std::chrono::steady_clock here), read in the handler:
// clock_gettime is async-signal-safe.
volatile std::sig_atomic_t gRequestSeconds = 0;
volatile std::sig_atomic_t gRequestMillis = 0;

void NoteRequestTime() {
  if (gInterrupt != 0 || gEndRequest != 0) return;  // the first one counts
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  gRequestSeconds = static_cast<std::sig_atomic_t>(now.tv_sec);
  gRequestMillis = static_cast<std::sig_atomic_t>(now.tv_nsec / 1'000'000);
}

extern "C" void NoteSignal(int signal) {
  const int savedErrno = errno;
  NoteRequestTime();
  if (signal == SIGINT) {
    gInterrupt = 1;
  } else if (gEndRequest == 0) {
    gEndRequest = signal;
  }
  errno = savedErrno;
}

void ClearNotes() {
  gInterrupt = 0;
  gEndRequest = 0;
  gRequestSeconds = 0;
  gRequestMillis = 0;
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

SignalWatch::SignalWatch() {
  ClearNotes();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked read or poll returns, so the flag is seen at once.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // A signal the parent ignores (nohup, a background job of a script) stays
    // ignored: whoever started the program asked for that.
    if (previous_[i].sa_handler == SIG_IGN) continue;
    sigaction(kSignals[i], &action, nullptr);
  }
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  ClearNotes();
}

int SignalWatch::endRequest() const { return gEndRequest; }

bool SignalWatch::TakeInterrupt() {
  if (gInterrupt == 0) return false;
  gInterrupt = 0;
  return true;
}

int PendingTermination() {
  if (gEndRequest != 0) return gEndRequest;
  return gInterrupt != 0 ? SIGINT : 0;
}

std::chrono::steady_clock::time_point TerminationGraceEnd() {
  const std::chrono::milliseconds since{std::chrono::milliseconds::rep{gRequestSeconds} * 1000 + gRequestMillis};
  return std::chrono::steady_clock::time_point(since) + kTerminationGrace;
}

void AwaitReady(int fd, short events) {
  const sigset_t ending = EndingSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &ending, &previous);
  int signal = 0;
  for (;;) {
    signal = PendingTermination();
    if (signal != 0) break;
    pollfd watch{fd, events, 0};
    // The previous mask lets the signals in only while ppoll waits.
    const int ready = ::ppoll(&watch, 1, nullptr, &previous);
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (signal != 0) throw TerminationRequest{signal};
}

}  // namespace tarnwell
