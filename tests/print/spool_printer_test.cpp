// The spooler printer against a private scheduler of its own.
#include "print/spool_printer.h"

#include <cups/cups.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/run_error.h"
#include "print/cups_library.h"
#include "support/print_scheduler.h"

namespace tarnwell {
namespace {

using ::tarnwell::test::PrintScheduler;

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

}  // namespace
}  // namespace tarnwell
