// How much printing through the spooler adds to a search of 100,000 results,
// in the interactive program and in tarnwell-find, the printer off beside on.
// A measurement, not a check: a bench program of its own (bench/print.sh runs
// it), which asserts only that every result reached screen, file and job.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ascii_fold.h"
#include "e2e/e2e_fixture.h"
#include "support/print_scheduler.h"
#include "terminal/timing_list.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;
using ::tarnwell::test::PrintScheduler;

class PrintTimingTest : public ProgramTest {
 protected:
  void SetUp() override {
    Write("list.txt", list_.list);
    scheduler_.emplace();
  }

  // From the Enter on the key to "<A>nother <Q>uit": the scan, the screen,
  // the output file and, with the printer on, the job handed to the spooler.
  PtyScreen::Clock::duration TimeInteractive(bool printerOn) {
    PtyScreen::Options options;
    options.binary = TARNWELL_BINARY;
    options.workDir = tree_.root();
    options.env = scheduler_->ClientEnvironment();
    PtyScreen term(std::move(options));
    const std::string output = (printerOn ? "on" : "off") + std::to_string(++runs_) + ".txt";
    ChooseFiles(term, "list.txt", output, "");
    if (printerOn) {
      term.Type("t");
      AwaitMenu(term, kPrinterOnLabel);
    }
    PickKind(term, "s");
    TypeKey(term, "ZZ");
    const auto enter = PtyScreen::Clock::now();
    term.Type(keys::kEnter);
    EXPECT_TRUE(term.WaitFor([&] { return term.Row(25) == CentredRow(kAnotherQuit); }, 120s)) << term.Dump();
    const auto elapsed = PtyScreen::Clock::now() - enter;
    term.Type("q");
    EXPECT_TRUE(EndedNormally(term));
    // Compared whole, not shown: a diff of megabytes takes minutes.
    const std::string written = Read(FoldUpper(output));
    EXPECT_TRUE(written == list_.results) << "output file of " << written.size() << " bytes";
    return elapsed;
  }

  PtyScreen::Clock::duration TimeFind(bool print) {
    std::vector<std::string> command = {
        TARNWELL_FIND_BINARY,      "-S",       "ZZ",
        Path("list.txt").string(), "--output", Path(print ? "find-on.txt" : "find-off.txt").string()};
    if (print) command.push_back("--print");
    const auto start = PtyScreen::Clock::now();
    const auto run = scheduler_->RunClient(command);
    const auto elapsed = PtyScreen::Clock::now() - start;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    return elapsed;
  }

  int runs_ = 0;
  StateResultsList list_;
  std::optional<PrintScheduler> scheduler_;  // started only to measure
};

TEST_F(PrintTimingTest, PrinterOffBesideOn) {
  // Best of five each, alternating, so that neither side gets a warmer cache.
  constexpr int kRuns = 5;
  PtyScreen::Clock::duration off = PtyScreen::Clock::duration::max();
  PtyScreen::Clock::duration on = off;
  PtyScreen::Clock::duration findOff = off;
  PtyScreen::Clock::duration findOn = off;
  for (int run = 0; run < kRuns; ++run) {
    off = std::min(off, TimeInteractive(false));
    on = std::min(on, TimeInteractive(true));
    findOff = std::min(findOff, TimeFind(false));
    findOn = std::min(findOn, TimeFind(true));
  }
  EXPECT_EQ(scheduler_->JobCount(), 2u * kRuns);
  // The last job is the last find run's; every job holds every result.
  const std::string captured = scheduler_->Captured();
  EXPECT_EQ(captured.size(), 2u * kRuns * list_.results.size());
  EXPECT_TRUE(captured.ends_with(list_.results));

  std::printf("print: %d results, best of %d; ms from Enter on the key to \"<A>nother <Q>uit\"\n",
              StateResultsList::kResults, kRuns);
  std::printf("print tarnwell      printer off %8.1f  on %8.1f  ratio %.2f\n", Milliseconds(off),
              Milliseconds(on), Milliseconds(on) / Milliseconds(off));
  std::printf("print tarnwell-find printer off %8.1f  on %8.1f  ratio %.2f  (whole run, --output FILE)\n",
              Milliseconds(findOff), Milliseconds(findOn), Milliseconds(findOn) / Milliseconds(findOff));
}

}  // namespace
}  // namespace tarnwell::e2e
