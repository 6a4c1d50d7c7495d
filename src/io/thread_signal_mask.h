#pragma once
#include <pthread.h>

#include <csignal>
#include <initializer_list>

namespace tarnwell {

// While it lives, the threads that this thread starts take no signal but the
// faults of their own (SIGBUS, SIGSEGV, SIGFPE, SIGILL): termination, hang-up
// and interrupt go to the threads that wait for them and end their waits,
// while a blocked fault would kill the program before its handler could see
// it. New threads inherit the mask; the starting thread gets its own back.
class KeepSignalsFromNewThreads {
 public:
  KeepSignalsFromNewThreads() {
    sigset_t all;
    sigfillset(&all);
    for (const int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) sigdelset(&all, fault);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~KeepSignalsFromNewThreads() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  KeepSignalsFromNewThreads(const KeepSignalsFromNewThreads&) = delete;
  KeepSignalsFromNewThreads& operator=(const KeepSignalsFromNewThreads&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace tarnwell
