// The spooler printer against a private scheduler of its own.
#include "print/spool_printer.h"

#include <cups/cups.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/run_error.h"
#include "io/signal_watch.h"
#include "print/cups_library.h"
#include "print/scheduler_watch.h"
#include "support/case_name.h"
#include "support/print_scheduler.h"
#include "support/signal_later.h"
#include "support/under_sanitizer.h"

namespace tarnwell {
namespace {

using ::tarnwell::test::PrintScheduler;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kLine1 = "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }";
const std::string kLine2 = "QX2EF  .AC34.#OTHR.ZZ.CTRY.CONT { NORTHFIELD ZZ 99777 }";

template <typename Action>
int RaisedBy(Action&& action) {
  try {
    action();
  } catch (const RunError& failure) {
    EXPECT_TRUE(std::string_view(failure.what()).starts_with("printer")) << failure.what();
    return failure.number();
  }
  return 0;
}

class SpoolPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scheduler_ = std::make_unique<PrintScheduler>();
    served_ = std::make_unique<PrintScheduler::ServedProcess>(*scheduler_);
    cupsSetServer(nullptr);
  }

  // The printer streams on a thread of its own: waits until the streamed job
  // is open at the scheduler.
  bool AwaitStreamedJob() const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scheduler_->OpenJobs() == 0) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  std::unique_ptr<PrintScheduler> scheduler_;
  std::unique_ptr<PrintScheduler::ServedProcess> served_;
};

TEST_F(SpoolPrinterTest, HeldLinesGoOutAsOneJobOnlyWhenSent) {
  SpoolPrinter printer("cap", "tarnwell state ZZ");
  printer.PrintLine(kLine1);
  printer.PrintLine("");
  printer.PrintLine(kLine2);
  EXPECT_EQ(scheduler_->JobCount(), 0u) << "a job before the search ended";
  printer.Send();
  EXPECT_EQ(scheduler_->JobCount(), 1u);
  EXPECT_EQ(scheduler_->Captured(), kLine1 + "\r\n\r\n" + kLine2 + "\r\n");
  EXPECT_EQ(scheduler_->LastTitle(), "tarnwell state ZZ");
}

TEST_F(SpoolPrinterTest, NothingPrintedOrNotSentMakesNoJob) {
  {
    SpoolPrinter printer("cap", "empty");
    printer.Send();
  }
  {
    SpoolPrinter printer("cap", "dropped");
    printer.PrintLine(kLine1);
  }
  EXPECT_EQ(scheduler_->JobCount(), 0u);
}

// More lines than one piece: they are streamed into the job as they come.
class StreamedLines {
 public:
  explicit StreamedLines(int count) : count_(count) {}
  // Prints `count` more lines; they are remembered as expected on paper.
  void PrintMore(SpoolPrinter& printer) {
    for (int i = 0; i < count_; ++i, ++next_) {
      const std::string line =
          "QX" + std::to_string(100000 + next_) + "  .#RGN.ZZ.CTRY.CONT { LONGTOWN ZZ 99501 }";
      printer.PrintLine(line);
      expected_ += line + "\r\n";
    }
  }
  const std::string& expected() const { return expected_; }

 private:
  int count_;
  int next_ = 0;
  std::string expected_;
};

constexpr int kSomePieces = 20000;  // some 1.2 MB, several pieces

TEST_F(SpoolPrinterTest, ManyLinesArriveWholeInOneJob) {
  StreamedLines lines(kSomePieces);
  SpoolPrinter printer("cap", "many");
  lines.PrintMore(printer);
  printer.Send();
  EXPECT_EQ(scheduler_->JobCount(), 1u);
  EXPECT_EQ(scheduler_->PrintedJobs(), 1u);
  EXPECT_TRUE(scheduler_->Captured() == lines.expected()) << scheduler_->Captured().size() << " bytes";
}

// A pause leaves no job open: the streamed one is withdrawn, and the end
// sends every line in a fresh one, the only job in the queue's history.
TEST_F(SpoolPrinterTest, APauseAfterStreamingBeganStillPrintsEveryLineOnce) {
  StreamedLines lines(kSomePieces / 2);
  SpoolPrinter printer("cap", "paused");
  lines.PrintMore(printer);
  ASSERT_TRUE(AwaitStreamedJob());
  printer.Pause();
  lines.PrintMore(printer);
  printer.Send();
  EXPECT_EQ(scheduler_->JobCount(), 1u) << scheduler_->History();
  EXPECT_EQ(scheduler_->PrintedJobs(), 1u);
  EXPECT_EQ(scheduler_->UnfinishedJobs(), 0u);
  EXPECT_TRUE(scheduler_->Captured() == lines.expected()) << scheduler_->Captured().size() << " bytes";
}

// Signals are for the thread that prints: the sender thread blocks those
// that end the program, and leaves its own faults open.
TEST_F(SpoolPrinterTest, TheSenderTakesNoTerminationSignal) {
  StreamedLines lines(kSomePieces / 2);
  SpoolPrinter printer("cap", "signals");
  lines.PrintMore(printer);
  ASSERT_TRUE(AwaitStreamedJob());
  std::size_t others = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == std::to_string(::getpid())) continue;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line) && !line.starts_with("SigBlk:")) {
    }
    ASSERT_TRUE(line.starts_with("SigBlk:")) << task.path();
    const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
    const auto bit = [](int signal) { return 1ULL << (signal - 1); };
    for (const int ending : {SIGINT, SIGTERM, SIGHUP}) EXPECT_NE(blocked & bit(ending), 0u) << task.path();
    for (const int fault : {SIGBUS, SIGSEGV}) EXPECT_EQ(blocked & bit(fault), 0u) << task.path();
    ++others;
  }
  EXPECT_GE(others, 1u) << "no sender thread";
  printer.Send();
  EXPECT_TRUE(scheduler_->Captured() == lines.expected());
}

// Dropped unsent, the streamed job is withdrawn: nothing printed, and nothing
// of it left in the queue's history.
TEST_F(SpoolPrinterTest, AStreamedJobNotSentIsWithdrawn) {
  {
    StreamedLines lines(kSomePieces);
    SpoolPrinter printer("cap", "dropped");
    lines.PrintMore(printer);
    ASSERT_TRUE(AwaitStreamedJob());
  }
  EXPECT_EQ(scheduler_->JobCount(), 0u) << scheduler_->History();
  EXPECT_EQ(scheduler_->PrintedJobs(), 0u);
  EXPECT_EQ(scheduler_->UnfinishedJobs(), 0u);
}

// The scheduler goes while lines are streamed: the program is not killed by
// the broken connection, and the end reports the printer unavailable.
TEST_F(SpoolPrinterTest, ASchedulerGoneWhileStreamingFailsTheSend) {
  StreamedLines lines(kSomePieces / 2);
  SpoolPrinter printer("cap", "gone");
  lines.PrintMore(printer);
  ASSERT_TRUE(AwaitStreamedJob());
  scheduler_->Stop();
  lines.PrintMore(printer);
  EXPECT_EQ(RaisedBy([&] { printer.Send(); }), 68);
}

// A printer that is not ready fails at the first line, before any job; then
// it neither holds nor sends anything.
TEST_F(SpoolPrinterTest, NotReadyAtTheFirstLineFailsAndSendsNothing) {
  scheduler_->Run({"cupsdisable", "cap"});
  SpoolPrinter printer("cap", "stopped");
  EXPECT_EQ(RaisedBy([&] { printer.PrintLine(kLine1); }), 24);
  EXPECT_TRUE(printer.failed());
  scheduler_->Run({"cupsenable", "cap"});
  EXPECT_EQ(RaisedBy([&] { printer.PrintLine(kLine2); }), 0);
  printer.Send();
  EXPECT_EQ(scheduler_->JobCount(), 0u);
}

TEST_F(SpoolPrinterTest, AMissingPrinterIsUnavailable) {
  SpoolPrinter printer("nosuch", "missing");
  EXPECT_EQ(RaisedBy([&] { printer.PrintLine(kLine1); }), 68);
}

// Without the client library the ready queue cannot be reached either.
TEST_F(SpoolPrinterTest, AMissingClientLibraryIsUnavailable) {
  CupsLibrary absent("libtarnwell-absent.so.0");
  SpoolPrinter printer("cap", "no library", absent);
  EXPECT_EQ(RaisedBy([&] { printer.PrintLine(kLine1); }), 68);
  EXPECT_TRUE(printer.failed());
  printer.Send();
  EXPECT_EQ(scheduler_->JobCount(), 0u);
}

// Failures while sending: the queue refuses jobs by then, or the scheduler
// has gone. Either is trapped with its number, and no job stays behind.
TEST_F(SpoolPrinterTest, AQueueThatRefusesTheJobFailsTheSend) {
  SpoolPrinter printer("cap", "refused");
  printer.PrintLine(kLine1);
  scheduler_->Run({"cupsreject", "cap"});
  EXPECT_EQ(RaisedBy([&] { printer.Send(); }), 24);
  EXPECT_EQ(scheduler_->JobCount(), 0u);
  EXPECT_EQ(scheduler_->Captured(), "");
}

TEST_F(SpoolPrinterTest, ASchedulerGoneBeforeTheSendFailsIt) {
  SpoolPrinter printer("cap", "gone");
  printer.PrintLine(kLine1);
  scheduler_->Stop();
  EXPECT_EQ(RaisedBy([&] { printer.Send(); }), 68);
  EXPECT_TRUE(printer.failed());
}


// A scheduler that hangs takes the connection and answers nothing. The wait
// for it ends once the answer time is over, with the printer unavailable
// and the reason that it did not answer (not that the printer is missing).
struct FrozenCase {
  const char* name;
  const char* destination;
  bool frozenAtTheSend;  // else at the first line
};
void PrintTo(const FrozenCase& c, std::ostream* out) { *out << c.name; }

class FrozenSchedulerTest : public SpoolPrinterTest, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(FrozenSchedulerTest, FailsOnceTheAnswerTimeIsOver) {
  const FrozenCase& c = GetParam();
  SpoolPrinter printer(c.destination, "frozen");
  if (c.frozenAtTheSend) printer.PrintLine(kLine1);
  scheduler_->Freeze();
  const auto started = Clock::now();
  std::string failure;
  int number = 0;
  try {
    if (c.frozenAtTheSend) {
      printer.Send();
    } else {
      printer.PrintLine(kLine1);
    }
  } catch (const RunError& e) {
    number = e.number();
    failure = e.what();
  }
  const auto waited = Clock::now() - started;
  EXPECT_EQ(number, 68);
  const std::string printerName = std::string_view(c.destination).empty() && !c.frozenAtTheSend
                                      ? "default printer"
                                      : "printer 'cap'";
  EXPECT_EQ(failure, printerName + ": the scheduler at " + scheduler_->server() + " did not answer within 5 s");
  EXPECT_GE(waited, kSchedulerAnswerTimeout);
  EXPECT_LT(waited, kSchedulerAnswerTimeout + milliseconds(1000));
  EXPECT_TRUE(printer.failed());
}

INSTANTIATE_TEST_SUITE_P(Waits, FrozenSchedulerTest,
                         ::testing::Values(FrozenCase{"NamedAtTheFirstLine", "cap", false},
                                           FrozenCase{"DefaultAtTheFirstLine", "", false},
                                           FrozenCase{"AtTheSend", "cap", true}),
                         test::CaseName());

// A termination signal while the printer waits for a scheduler that hangs
// ends the wait at once, whichever wait it was.
struct SignalCase {
  const char* name;
  int signal;
  bool atTheSend;  // else at the first line
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalInSchedulerWaitTest : public SpoolPrinterTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalInSchedulerWaitTest, EndsTheWaitWithTheSignal) {
  const SignalCase& c = GetParam();
  SignalWatch watch;
  SpoolPrinter printer("cap", "signalled");
  if (c.atTheSend) printer.PrintLine(kLine1);
  scheduler_->Freeze();
  constexpr milliseconds kDelay{300};
  int signal = 0;
  const auto started = Clock::now();
  {
    // Should the signal not end the wait, the scheduler wakes up and the
    // call returns as the wait used to.
    test::SignalLater later(c.signal, kDelay, [this] { scheduler_->Thaw(); });
    try {
      if (c.atTheSend) {
        printer.Send();
      } else {
        printer.PrintLine(kLine1);
      }
    } catch (const TerminationRequest& request) {
      signal = request.signal;
    } catch (const RunError& e) {
      ADD_FAILURE() << e.what();
    }
    later.Done();
  }
  const auto waited = Clock::now() - started;
  EXPECT_EQ(signal, c.signal);
  // The signal comes kDelay after the start, and the wait ends within a
  // tenth of a second of it (some 60 ms, the grace for a scheduler that
  // answers included); the margin is for a loaded machine.
  EXPECT_GE(waited, kDelay);
  EXPECT_LT(waited, kDelay + milliseconds(200));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalInSchedulerWaitTest,
                         ::testing::Values(SignalCase{"TermAtTheFirstLine", SIGTERM, false},
                                           SignalCase{"HangUpAtTheFirstLine", SIGHUP, false},
                                           SignalCase{"InterruptAtTheFirstLine", SIGINT, false},
                                           SignalCase{"TermAtTheSend", SIGTERM, true}),
                         test::CaseName());

// While it lives, the process can open only `spare` more descriptors: the
// soft limit goes just above the lowest free descriptor, which is the next
// one handed out, every lower one being taken.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(int spare) {
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &before_), 0);
    const int next = ::eventfd(0, EFD_CLOEXEC);
    EXPECT_GE(next, 0);
    ::close(next);
    rlimit low = before_;
    low.rlim_cur = static_cast<rlim_t>(next + spare);
    EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit before_{};
};

// Out of descriptors is too many files (67), whichever step ran out: the
// client library's loading (the loader says so in words only), or the
// connection, which the library would report as a host that is down.
struct DescriptorCase {
  const char* name;
  int spare;
  const char* library;  // nullptr: the system's, loaded ahead
  const char* reason;
};
void PrintTo(const DescriptorCase& c, std::ostream* out) { *out << c.name; }

class OutOfDescriptorsTest : public SpoolPrinterTest, public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(OutOfDescriptorsTest, IsTooManyFiles) {
  if (test::kUnderSanitizer) GTEST_SKIP() << "the sanitizer's runtime needs more descriptors";
  const DescriptorCase& c = GetParam();
  std::optional<CupsLibrary> own;
  if (c.library != nullptr) own.emplace(c.library);
  CupsLibrary& library = own ? *own : CupsLibrary::System();
  if (!own) {
    ASSERT_NE(library.Functions(), nullptr);
  }
  SpoolPrinter printer("cap", "no descriptors", library);
  int number = 0;
  std::string failure;
  {
    const DescriptorLimit limit(c.spare);
    try {
      printer.PrintLine(kLine1);
    } catch (const RunError& e) {
      number = e.number();
      failure = e.what();
    }
  }
  EXPECT_EQ(number, 67);
  EXPECT_EQ(failure, std::string("printer 'cap': ") + c.reason);
  EXPECT_TRUE(printer.failed());
  printer.Send();
  EXPECT_EQ(scheduler_->JobCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OutOfDescriptorsTest,
    ::testing::Values(DescriptorCase{"LoadingTheLibrary", 0, "libtarnwell-unloaded.so.0",
                                     "the spooler's client library cannot be loaded: Too many open files"},
                      DescriptorCase{"ReachingTheScheduler", 1, nullptr,
                                     "cannot reach the spooler: Too many open files"}),
    test::CaseName());

}  // namespace
}  // namespace tarnwell
