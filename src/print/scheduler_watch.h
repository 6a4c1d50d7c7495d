#pragma once
#include <cups/cups.h>

#include <atomic>
#include <chrono>

namespace tarnwell {

struct CupsFunctions;

// How long the print scheduler may leave one request unanswered, one piece of
// a job untaken or a connection unmade before it counts as not answering
// (68). The man pages name it.
inline constexpr std::chrono::seconds kSchedulerAnswerTimeout{5};

// How long after a termination signal a scheduler that answers still gets to
// take what it is being sent (the end of a job, a job withdrawn); a silent one
// cannot keep the program past it.
inline constexpr std::chrono::milliseconds kSchedulerTerminationGrace{50};

// Whether a termination signal has come and that grace is over.
bool SchedulerGraceOver();

// Bounds the waits of the spooler's client library on the connections it is
// installed on: the library asks it after every short stretch of silence
// whether to wait on, and gives up the request when told not to. A wait ends
// once the scheduler has been silent for kSchedulerAnswerTimeout since the
// last Arm(), once the termination grace is over, or after GiveUp(). One
// thread works the connections; GiveUp() may come from any.
class SchedulerWatch {
 public:
  enum class Verdict {
    Waiting,      // nothing was given up
    NoAnswer,     // the scheduler was silent for the whole time
    Termination,  // a termination signal ended the wait
    GivenUp,      // GiveUp() ended it
  };

  SchedulerWatch() { Arm(); }
  SchedulerWatch(const SchedulerWatch&) = delete;
  SchedulerWatch& operator=(const SchedulerWatch&) = delete;

  // The next request's time starts now; the verdict of the last one is
  // forgotten (but for GiveUp, which holds for good).
  void Arm();
  // Ends every wait from now on, at the next look.
  void GiveUp();
  void Install(const CupsFunctions& cups, http_t* http);

  // Why the last wait ended early; read it before the next Arm().
  Verdict verdict() const { return givenUp_.load() ? Verdict::GivenUp : verdict_.load(); }

 private:
  using Clock = std::chrono::steady_clock;
  static int KeepWaiting(http_t* http, void* watch);

  std::atomic<Clock::rep> deadline_{0};
  std::atomic<bool> givenUp_{false};
  std::atomic<Verdict> verdict_{Verdict::Waiting};
};

}  // namespace tarnwell
