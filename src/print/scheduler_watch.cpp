#include "print/scheduler_watch.h"

#include "io/signal_watch.h"
#include "print/cups_library.h"

namespace tarnwell {
namespace {

// How often, while the scheduler is silent, the library asks the watch; it is
// also the longest a wait runs on after a termination or GiveUp().
constexpr double kLookSeconds = 0.02;

}  // namespace

bool SchedulerGraceOver() {
  if (PendingTermination() == 0) return false;
  const auto requested = TerminationGraceEnd() - kTerminationGrace;
  return std::chrono::steady_clock::now() >= requested + kSchedulerTerminationGrace;
}

void SchedulerWatch::Arm() {
  deadline_.store((Clock::now() + kSchedulerAnswerTimeout).time_since_epoch().count());
  if (!givenUp_.load()) verdict_.store(Verdict::Waiting);
}

void SchedulerWatch::GiveUp() { givenUp_.store(true); }

void SchedulerWatch::Install(const CupsFunctions& cups, http_t* http) {
  cups.httpSetTimeout(http, kLookSeconds, &SchedulerWatch::KeepWaiting, this);
}

int SchedulerWatch::KeepWaiting(http_t*, void* data) {
  auto* watch = static_cast<SchedulerWatch*>(data);
  Verdict verdict = Verdict::Waiting;
  if (watch->givenUp_.load()) {
    verdict = Verdict::GivenUp;
  } else if (SchedulerGraceOver()) {
    verdict = Verdict::Termination;
  } else if (Clock::now().time_since_epoch().count() >= watch->deadline_.load()) {
    verdict = Verdict::NoAnswer;
  }
  if (verdict == Verdict::Waiting) return 1;
  watch->verdict_.store(verdict);
  return 0;
}

}  // namespace tarnwell
