// How a search hands its printed results to the print spooler at its end,
// however it ends; against a private scheduler whose default queue captures
// every job.
#include <cups/cups.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/run_error.h"
#include "search/search_fixture.h"
#include "search/search_list.h"
#include "support/print_scheduler.h"
#include "frame/terminal_device.h"
#include "io/signal_watch.h"

namespace tarnwell {
namespace {

using test::PrintScheduler;
using test::SampleText;

const ScanOptions kEveryLine{.pollBytes = 1};

class SpooledSearchTest : public test::SearchTest {
 protected:
  SpooledSearchTest() {
    // The spooler's printer: no device, the default destination.
    program.settings.printerDevice.clear();
    program.state.printerSwitch = true;
    cupsSetServer(nullptr);
  }

  // The error number SearchList ends with; 0 for none.
  int Run(char kind, std::string_view key) {
    try {
      SearchList(program, kind, key, kEveryLine);
    } catch (const RunError& failure) {
      return failure.number();
    }
    return 0;
  }

  PrintScheduler scheduler;
  const PrintScheduler::ServedProcess served{scheduler};
};

TEST_F(SpooledSearchTest, QAtThePauseSendsTheResultsSoFar) {
  // The pause comes after the first result; Q there ends the search.
  keys.HoldForPolls(0).Type(" ");
  keys.Type("q");
  EXPECT_EQ(Run('S', "ZZ"), 0);
  EXPECT_EQ(scheduler.JobCount(), 1u);
  EXPECT_EQ(scheduler.Captured(), SampleText({1}));
}

// A failure elsewhere ends the search as if the printer had printed each line
// at once: what it was given goes to the paper.
TEST_F(SpooledSearchTest, AFailureOfAnotherFileSendsWhatWasPrinted) {
  program.state.remainingFileName = "/dev/full";
  EXPECT_EQ(Run('S', "ZZ"), 61);
  EXPECT_EQ(scheduler.Captured(), SampleText({1, 3}));
}

TEST_F(SpooledSearchTest, ATerminationDuringTheScanSendsWhatWasPrinted) {
  // An interrupt arrives at the check after line 3, the second result, of 5.
  keys.HoldForPolls(2).Press(KeyEvent::Named(NamedKey::Break));
  EXPECT_THROW(SearchList(program, 'S', "ZZ", kEveryLine), TerminationRequest);
  EXPECT_EQ(scheduler.JobCount(), 1u);
  EXPECT_EQ(scheduler.Captured(), SampleText({1, 3}));
}

// The printer's own failure: nothing is sent, not even later.
TEST_F(SpooledSearchTest, APrinterThatFailsGetsNoJob) {
  scheduler.Run({"cupsreject", "cap"});
  EXPECT_EQ(Run('S', "ZZ"), 24);
  EXPECT_EQ(scheduler.JobCount(), 0u);
}

TEST_F(SpooledSearchTest, NoResultMakesNoJob) {
  EXPECT_EQ(Run('C', "NOWHERE"), 0);
  EXPECT_EQ(scheduler.JobCount(), 0u);
}

}  // namespace
}  // namespace tarnwell
