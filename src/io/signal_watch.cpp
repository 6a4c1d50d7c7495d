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

// Every signal whose default action ends the program, but the faults of its
// own code, SIGKILL and the two that a write reports as an error.
const std::vector<int>& WatchedSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU};
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
    for (int rt = SIGRTMIN; rt <= SIGRTMAX; ++rt) list.push_back(rt);
    return list;
  }();
  return signals;
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : WatchedSignals()) sigaddset(&set, signal);
  return set;
}

}  // namespace

SignalWatch::SignalWatch() {
  ClearNotes();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteSignal;
  // No other watched signal runs the handler while it notes one.
  action.sa_mask = EndingSignals();
  // No SA_RESTART: a blocked read or poll returns, so the flag is seen at once.
  action.sa_flags = 0;
  const std::vector<int>& signals = WatchedSignals();
  previous_.resize(signals.size());
  // One call a signal puts the handler in and gives what was there (a third
  // fewer calls than asking first). Held back meanwhile, so that a signal
  // the parent ignores is never noted in the moment before it is ignored
  // again.
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &action.sa_mask, &before);
  for (std::size_t i = 0; i < signals.size(); ++i) {
    sigaction(signals[i], &action, &previous_[i]);
    // A signal the parent ignores (nohup, a background job of a script) stays
    // ignored: whoever started the program asked for that.
    if (previous_[i].sa_handler == SIG_IGN) sigaction(signals[i], &previous_[i], nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

SignalWatch::~SignalWatch() {
  const std::vector<int>& signals = WatchedSignals();
  for (std::size_t i = 0; i < signals.size(); ++i) sigaction(signals[i], &previous_[i], nullptr);
  ClearNotes();
}

WriteSignalsAsErrors::WriteSignalsAsErrors() {
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previousPipe_);
  sigaction(SIGXFSZ, &ignore, &previousFileSize_);
}

WriteSignalsAsErrors::~WriteSignalsAsErrors() {
  sigaction(SIGPIPE, &previousPipe_, nullptr);
  sigaction(SIGXFSZ, &previousFileSize_, nullptr);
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
  const std::chrono::milliseconds since{std::chrono::milliseconds::rep{gRequestSeconds} * 1000 +
                                        gRequestMillis};
  return std::chrono::steady_clock::time_point(since) + kTerminationGrace;
}

SignalsHeldOutsideWaits::SignalsHeldOutsideWaits() {
  sigset_t held = EndingSignals();
  sigaddset(&held, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeldOutsideWaits::~SignalsHeldOutsideWaits() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int SignalsHeldOutsideWaits::Poll(pollfd* fds, nfds_t count, int waitMs) const {
  timespec limit{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1'000'000};
  return ::ppoll(fds, count, waitMs < 0 ? nullptr : &limit, &previous_);
}

bool AwaitReady(int fd, short events, std::optional<std::chrono::milliseconds> most) {
  const sigset_t ending = EndingSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &ending, &previous);
  timespec limit{};
  if (most) {
    limit.tv_sec = static_cast<time_t>(most->count() / 1000);
    limit.tv_nsec = static_cast<long>(most->count() % 1000) * 1'000'000;
  }
  int signal = 0;
  bool ready = false;
  for (;;) {
    signal = PendingTermination();
    if (signal != 0) break;
    pollfd watch{fd, events, 0};
    // The previous mask lets the signals in only while ppoll waits. A wait
    // that a signal cut short starts its time afresh: only ending signals
    // come here often, and they end it.
    const int got = ::ppoll(&watch, 1, most ? &limit : nullptr, &previous);
    if (got == 0) break;
    if (got > 0 || errno != EINTR) {
      ready = true;
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (signal != 0) throw TerminationRequest{signal};
  return ready;
}

}  // namespace tarnwell
