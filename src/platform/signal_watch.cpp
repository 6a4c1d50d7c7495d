/*
 * Notes signals in two process-wide flags, which the watch reads and clears outside the handler.
 * Their type is one that a handler may write.
 */
#include "platform/signal_watch.h"

#include <csignal>
#include <cstring>

namespace tarnwell {
namespace {

volatile std::sig_atomic_t gInterrupt = 0;
volatile std::sig_atomic_t gEndRequest = 0;

extern "C" void NoteSignal(int signal) {
  if (signal == SIGINT) {
    gInterrupt = 1;
  } else if (gEndRequest == 0) {
    // The first request wins: a SIGHUP after SIGTERM changes nothing.
    gEndRequest = signal;
  }
}

}  // namespace

SignalWatch::SignalWatch() {
  // Cleared before the handlers are installed, so that a signal arriving straight afterwards is
  // not lost.
  gInterrupt = 0;
  gEndRequest = 0;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocked read or poll returns, so the flag is seen at once.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

int SignalWatch::endRequest() const { return gEndRequest; }

bool SignalWatch::TakeInterrupt() {
  if (gInterrupt == 0) return false;
  // Several SIGINTs between two calls count as one.
  gInterrupt = 0;
  return true;
}

}  // namespace tarnwell
