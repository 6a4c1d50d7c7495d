// Printing through the print spooler, in the whole program and in
// tarnwell-find: each test starts a private scheduler whose default queue
// captures every job byte for byte.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/case_name.h"
#include "support/print_scheduler.h"
#include "support/under_sanitizer.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;
using ::tarnwell::test::PrintScheduler;

const std::string kRouteHeading = "The Route you requested is";

class PrintTest : public ProgramTest {
 protected:
  explicit PrintTest(PrintScheduler::Options options = {}) : scheduler_(options) {
    Write("list.txt", AllSamples());
  }

  // The program as a client of the test's scheduler.
  std::unique_ptr<PtyScreen> StartClient() {
    PtyScreen::Options options;
    options.binary = TARNWELL_BINARY;
    options.workDir = tree_.root();
    options.env = scheduler_.ClientEnvironment();
    return std::make_unique<PtyScreen>(std::move(options));
  }

  // From the first screen to the search menu with the printer on.
  void ToMenuWithPrinterOn(PtyScreen& term, std::string_view list, std::string_view output) {
    ChooseFiles(term, list, output, "");
    term.Type("t");
    AwaitMenu(term, kPrinterOnLabel);
  }

  PrintScheduler scheduler_;
};

TEST_F(PrintTest, AStateSearchIsPrintedAsOneJobOfItsResults) {
  auto term = StartClient();
  ToMenuWithPrinterOn(*term, "list.txt", "out.txt");
  Search(*term, "s", "ZZ");
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));

  const std::string results = SampleText({1, 3});
  EXPECT_EQ(Read("OUT.TXT"), results) << "printing changed the output file";
  EXPECT_EQ(scheduler_.JobCount(), 1u);
  EXPECT_EQ(scheduler_.Captured(), results);
  EXPECT_EQ(scheduler_.LastTitle(), "tarnwell state ZZ");
  EXPECT_FALSE(Exists("ERROR.LOG"));
}

TEST_F(PrintTest, AnExactRouteIsPrintedUnderItsHeadingAndAnEmptyLine) {
  auto term = StartClient();
  ToMenuWithPrinterOn(*term, "list.txt", "out.txt");
  Search(*term, "r", "QX1CD");
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));

  EXPECT_EQ(scheduler_.Captured(), kRouteHeading + "\r\n\r\n" + SampleText({2}));
  EXPECT_EQ(Read("OUT.TXT"), SampleText({2}));
  EXPECT_EQ(scheduler_.LastTitle(), "tarnwell route QX1CD");
}

TEST_F(PrintTest, APrinterThatIsOffGetsNoJob) {
  auto term = StartClient();
  ChooseFiles(*term, "list.txt", "", "");
  Search(*term, "s", "ZZ");
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));
  EXPECT_EQ(scheduler_.JobCount(), 0u);
}

// Whether the process has the spooler's client library mapped.
bool HasClientLibrary(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/libcups.so") != std::string::npos) return true;
  }
  return false;
}

// The client library is loaded once the printer is switched on, ahead of any
// search, and not before: a run that does not print never loads it.
TEST_F(PrintTest, TheClientLibraryIsLoadedWhenThePrinterIsSwitchedOn) {
  auto term = StartClient();
  ChooseFiles(*term, "list.txt", "", "");
  term->Settle();
  EXPECT_FALSE(HasClientLibrary(term->pid()));
  term->Type("t");
  AwaitMenu(*term, kPrinterOnLabel);
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!HasClientLibrary(term->pid()) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(HasClientLibrary(term->pid()));
  Search(*term, "s", "ZZ");
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));
  EXPECT_EQ(scheduler_.Captured(), SampleText({1, 3}));
}

// The scheduler cuts a client that keeps a job open and silent for longer
// than its Timeout; a pause longer than that must not cost any line.
class PausedPrintTest : public PrintTest {
 protected:
  static constexpr std::chrono::seconds kTimeout{2};
  PausedPrintTest() : PrintTest({.timeout = kTimeout}) {}
};

// The output file is a pipe the test reads, so the scan is surely under way,
// with results already streamed to the spooler, when the key pauses it.
TEST_F(PausedPrintTest, APauseLongerThanTheSchedulerTimeoutStillPrintsEveryResult) {
  const LongList list(40000);
  Write("long.txt", list.text);
  HeldFile output(Path("out.txt"));
  auto term = StartClient();
  ToMenuWithPrinterOn(*term, "long.txt", "out.txt");
  output.Open();
  StartStateSearchWritingAMiB(*term, output);
  if (HasFailure()) return;
  term->Type(" ");
  ASSERT_TRUE(WaitTaking(*term, output, [&] { return term->Row(25) == CentredRow(kPauseQuestion); }))
      << term->Dump();
  std::this_thread::sleep_for(kTimeout + 2s);
  term->Type(keys::kEnter);
  ASSERT_TRUE(WaitTaking(
      *term, output, [&] { return term->Row(25) == CentredRow(kAnotherQuit); }, 20s))
      << term->Dump();
  term->Type("q");
  ASSERT_TRUE(ExitedNormally(WaitExitTaking(*term, output), *term));

  std::string results;
  for (const std::string& line : list.Results()) results += line + std::string(kCrLf);
  ASSERT_TRUE(output.bytes() == results) << "the scan did not go through to the end";
  // One job in the queue's history: the one streamed before the pause is
  // withdrawn without a trace.
  EXPECT_EQ(scheduler_.JobCount(), 1u) << scheduler_.History();
  EXPECT_EQ(scheduler_.PrintedJobs(), 1u);
  EXPECT_EQ(scheduler_.UnfinishedJobs(), 0u);
  const std::string captured = scheduler_.Captured();
  EXPECT_TRUE(captured == results) << captured.size() << " bytes printed of " << results.size();
}

// The printer waits for a scheduler that has stopped answering; a
// termination signal ends the program at once all the same, with the files
// closed after whole lines and the terminal given back.
class SchedulerWaitSignalTest : public PrintTest, public ::testing::WithParamInterface<int> {};

TEST_P(SchedulerWaitSignalTest, EndsTheProgramByThatSignal) {
  const int signal = GetParam();
  auto term = StartClient();
  ToMenuWithPrinterOn(*term, "list.txt", "out.txt");
  scheduler_.Freeze();
  PickKind(*term, "s");
  TypeKey(*term, "ZZ");
  term->Type(keys::kEnter);
  EXPECT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow("Searching for  ZZ  Hit space to stop"); }))
      << term->Dump();
  // Waiting for the printer at the first result.
  EXPECT_FALSE(term->WaitExit(300ms).has_value()) << term->Dump();

  const auto signalled = PtyScreen::Clock::now();
  term->Signal(signal);
  const auto status = term->WaitExit(2s);
  const auto took = PtyScreen::Clock::now() - signalled;
  scheduler_.Thaw();
  ASSERT_TRUE(status.has_value()) << "still waiting after the signal\n" << term->Dump();
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status) << "\n" << term->Dump();
  EXPECT_EQ(WTERMSIG(*status), signal);
  // Within a tenth of a second (measured: some 60 ms, most of it the grace a
  // scheduler that answers gets); the margin is for a loaded machine.
  EXPECT_LT(took, 400ms);
  EXPECT_TRUE(term->LineMode());
  EXPECT_EQ(term->Cursor(), std::make_pair(25, 1)) << term->Dump();
  // The result went to the output file before the printer was asked.
  EXPECT_EQ(Read("OUT.TXT"), SampleText({1}));
  EXPECT_FALSE(Exists("ERROR.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SchedulerWaitSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& tested) {
                           return std::string(sigabbrev_np(tested.param));
                         });

// An exact route search asks the printer at the route it found, and the
// search ends there. A key typed while a slow scheduler keeps that first
// print waiting is not the answer to the question after the search.
TEST_F(PrintTest, AKeyTypedWhileTheSchedulerIsSlowDoesNotAnswerTheQuestionAfterTheSearch) {
  auto term = StartClient();
  ToMenuWithPrinterOn(*term, "list.txt", "out.txt");
  scheduler_.Freeze();
  PickKind(*term, "r");
  TypeKey(*term, "QX1CD");
  term->Type(keys::kEnter);
  EXPECT_TRUE(term->WaitFor([&] { return term->Row(25).find("Searching for") != std::string::npos; }))
      << term->Dump();
  std::this_thread::sleep_for(300ms);
  term->Type(" ");
  std::this_thread::sleep_for(300ms);
  scheduler_.Thaw();
  AwaitAnotherQuestion(*term, 5s);
  EXPECT_FALSE(term->WaitExit(500ms).has_value()) << "the space typed in the wait ended the program";
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));
  EXPECT_EQ(scheduler_.Captured(), kRouteHeading + "\r\n\r\n" + SampleText({2}));
}

// A printer that is not ready ends the search at the first result, with its
// number on the screen and in ERROR.LOG, and gets no job.
struct NotReadyCase {
  const char* name;
  std::function<void(PrintScheduler&, const std::filesystem::path& home)> makeNotReady;
  int number;
  const char* text;
  bool stopsScheduler = false;
};

void PrintTo(const NotReadyCase& c, std::ostream* out) { *out << c.name; }

class NotReadyTest : public PrintTest, public ::testing::WithParamInterface<NotReadyCase> {};

// ERROR.LOG is a full pipe here: the program waits in writing the entry,
// which shows the error screen as it is while the log is written.
TEST_P(NotReadyTest, EndsTheSearchWithItsNumber) {
  const NotReadyCase& c = GetParam();
  HeldFile log(Path("ERROR.LOG"));
  log.Hold();
  auto term = StartClient();
  ToMenuWithPrinterOn(*term, "list.txt", "out.txt");
  c.makeNotReady(scheduler_, scheduler_.home());
  PickKind(*term, "s");
  TypeKey(*term, "ZZ");
  term->Type(keys::kEnter);

  const std::string errorRow = ErrorRow(c.number, c.text);
  const std::string statusRow = CentredRow("Searching for  ZZ  Hit space to stop");
  const auto errorScreen = [&] {
    for (int row = 1; row <= 24; ++row) {
      if (term->Row(row) != (row == kErrorRow ? errorRow : BlankRow())) return false;
    }
    return term->Row(25) == statusRow;
  };
  EXPECT_TRUE(term->WaitFor(errorScreen)) << "expected \"" << errorRow << "\"\n" << term->Dump();
  ASSERT_TRUE(ExitedWithFailure(WaitExitTaking(*term, log), *term));
  ExpectFailureExitScreen(*term, errorRow, statusRow);
  EXPECT_EQ(log.bytes(), LogEntry(c.number, "LIST.TXT"));
  // The result reached the output file before the printer was asked.
  EXPECT_EQ(Read("OUT.TXT"), SampleText({1}));
  if (!c.stopsScheduler) {
    EXPECT_EQ(scheduler_.JobCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Printers, NotReadyTest,
    ::testing::Values(NotReadyCase{"StoppedQueue",
                                   [](PrintScheduler& s, auto&) {
                                     s.Run({"cupsdisable", "cap"});
                                   },
                                   24, "Device timeout"},
                      NotReadyCase{"QueueRefusingJobs",
                                   [](PrintScheduler& s, auto&) {
                                     s.Run({"cupsreject", "cap"});
                                   },
                                   24, "Device timeout"},
                      NotReadyCase{"MediaEmpty",
                                   [](PrintScheduler& s, auto&) { s.ReportReason("media-empty-error"); }, 27,
                                   "Out of paper"},
                      NotReadyCase{"CoverOpen",
                                   [](PrintScheduler& s, auto&) { s.ReportReason("cover-open-error"); }, 25,
                                   "Device fault"},
                      NotReadyCase{"DefaultNamesAMissingPrinter",
                                   [](PrintScheduler&, const std::filesystem::path& home) {
                                     std::filesystem::create_directories(home / ".cups");
                                     std::ofstream(home / ".cups" / "lpoptions") << "Default nosuch\n";
                                   },
                                   68, "Device unavailable"},
                      NotReadyCase{"NoScheduler", [](PrintScheduler& s, auto&) { s.Stop(); }, 68,
                                   "Device unavailable", true}),
    test::CaseName());

// tarnwell-find --print: the results on the printer as one job, beside the
// output file.
class FindPrintTest : public PrintTest {
 protected:
  // `descriptorLimit` not 0: run under that limit of open files (ulimit -n),
  // with no descriptor but the standard streams below it (a test runner may
  // leave one open to the test, and the test to its children).
  PrintScheduler::ClientOutcome Find(std::vector<std::string> printArgs,
                                     const std::vector<std::string>& environment = {}, int descriptorLimit = 0) {
    std::vector<std::string> command = {TARNWELL_FIND_BINARY,      "--state",  "zz",
                                        Path("list.txt").string(), "--output", Path("out.txt").string()};
    command.insert(command.end(), printArgs.begin(), printArgs.end());
    if (descriptorLimit != 0) {
      command.insert(command.begin(),
                     {"sh", "-c",
                      "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n " + std::to_string(descriptorLimit) +
                          " && exec \"$0\" \"$@\""});
    }
    return scheduler_.RunClient(command, environment);
  }
};

::testing::AssertionResult ExitedWith(const PrintScheduler::ClientOutcome& run, int status) {
  if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == status) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << run.status << ", output: " << run.output;
}

TEST_F(FindPrintTest, PrintsTheSameBytesAsItWritesAsOneJob) {
  const auto run = Find({"--print"});
  ASSERT_TRUE(ExitedWith(run, 0));
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Read("out.txt"), SampleText({1, 3}));
  EXPECT_EQ(scheduler_.JobCount(), 1u);
  EXPECT_EQ(scheduler_.Captured(), SampleText({1, 3}));
  EXPECT_EQ(scheduler_.LastTitle(), "tarnwell-find state ZZ");
}

TEST_F(FindPrintTest, PrinterNamesTheQueueWhateverTheDefault) {
  const auto run = Find({"--printer", "cap"}, {"LPDEST=nosuch"});
  ASSERT_TRUE(ExitedWith(run, 0));
  EXPECT_EQ(scheduler_.Captured(), SampleText({1, 3}));
}

// `message` with "{server}" standing for the scheduler's address; "{dir}" at
// the start of an argument stands for the test's directory.
struct FindFailureCase {
  const char* name;
  std::function<void(PrintScheduler&)> makeNotReady;
  std::vector<std::string> printArgs;
  std::vector<std::string> environment;
  std::string message;
  bool stopsScheduler = false;
  int descriptorLimit = 0;
};

void PrintTo(const FindFailureCase& c, std::ostream* out) { *out << c.name; }

class FindPrintFailureTest : public FindPrintTest, public ::testing::WithParamInterface<FindFailureCase> {};

// The printer's name and the spooler's reason before the number.
TEST_P(FindPrintFailureTest, ReportsThePrinterAndExitsWithTwo) {
  const FindFailureCase& c = GetParam();
  if (c.descriptorLimit != 0 && test::kUnderSanitizer)
    GTEST_SKIP() << "the sanitizer's runtime needs more descriptors";
  std::string message = c.message;
  if (const std::size_t at = message.find("{server}"); at != std::string::npos) {
    message.replace(at, 8, scheduler_.server());
  }
  std::vector<std::string> printArgs = c.printArgs;
  for (std::string& arg : printArgs) {
    if (arg.starts_with("{dir}")) arg.replace(0, 5, tree_.root().string());
  }
  c.makeNotReady(scheduler_);
  const auto run = Find(printArgs, c.environment, c.descriptorLimit);
  ASSERT_TRUE(ExitedWith(run, 2));
  EXPECT_EQ(run.output, message);
  if (!c.stopsScheduler) {
    EXPECT_EQ(scheduler_.JobCount(), 0u);
  }
}

const auto kNothing = [](PrintScheduler&) {};

INSTANTIATE_TEST_SUITE_P(
    Printers, FindPrintFailureTest,
    ::testing::Values(
        FindFailureCase{"OutOfPaper",
                        [](PrintScheduler& s) { s.ReportReason("media-empty-error"); },
                        {"--print"},
                        {},
                        "tarnwell-find: printer 'cap': media-empty-error: Out of paper (27)\n"},
        FindFailureCase{"StoppedQueue",
                        [](PrintScheduler& s) {
                          s.Run({"cupsdisable", "cap"});
                        },
                        {"--print"},
                        {},
                        "tarnwell-find: printer 'cap': disabled, paused: Device timeout (24)\n"},
        FindFailureCase{"QueueRefusingJobs",
                        [](PrintScheduler& s) {
                          s.Run({"cupsreject", "cap"});
                        },
                        {"--print"},
                        {},
                        "tarnwell-find: printer 'cap': not accepting jobs: Device timeout (24)\n"},
        FindFailureCase{"NamedPrinterMissing",
                        kNothing,
                        {"--printer", "nosuch"},
                        {},
                        "tarnwell-find: printer 'nosuch': the printer or class does not exist: "
                        "Device unavailable (68)\n"},
        FindFailureCase{
            "DefaultMissing",
            kNothing,
            {"--print"},
            {"LPDEST=nosuch"},
            "tarnwell-find: default printer: LPDEST environment variable names default destination "
            "that does not exist: Device unavailable (68)\n"},
        FindFailureCase{
            "UsersDefaultMissing",
            [](PrintScheduler& s) {
              std::filesystem::create_directories(s.home() / ".cups");
              std::ofstream(s.home() / ".cups" / "lpoptions") << "Default nosuch\n";
            },
            {"--print"},
            {},
            "tarnwell-find: default printer: ~/.cups/lpoptions file names default destination that "
            "does not exist: Device unavailable (68)\n"},
        FindFailureCase{"NoScheduler",
                        [](PrintScheduler& s) { s.Stop(); },
                        {"--print"},
                        {},
                        "tarnwell-find: default printer: scheduler at {server} is not running: "
                        "Device unavailable (68)\n",
                        true},
        // The list, the output file and the remaining-records file take the
        // three descriptors after the standard streams: none is left to load
        // the client library with (6), or one, too few to talk to the
        // scheduler (7). Too many files either way, not a printer missing.
        FindFailureCase{.name = "NoDescriptorForTheClientLibrary",
                        .makeNotReady = kNothing,
                        .printArgs = {"--remaining", "{dir}/rest.txt", "--printer", "cap"},
                        .environment = {},
                        .message = "tarnwell-find: printer 'cap': the spooler's client library cannot be loaded: "
                                   "Too many open files: Too many files (67)\n",
                        .descriptorLimit = 6},
        FindFailureCase{.name = "TooFewDescriptorsForTheScheduler",
                        .makeNotReady = kNothing,
                        .printArgs = {"--remaining", "{dir}/rest.txt", "--printer", "cap"},
                        .environment = {},
                        .message = "tarnwell-find: printer 'cap': cannot reach the spooler: Too many open files: "
                                   "Too many files (67)\n",
                        .descriptorLimit = 7}),
    test::CaseName());

// The answer time the man pages name for the scheduler.
constexpr std::chrono::seconds kSchedulerAnswerTime{5};

// A scheduler that has stopped answering (it still takes connections): the
// printer is unavailable once the answer time is over, and the message says
// that the scheduler did not answer.
struct FrozenCase {
  const char* name;
  std::vector<std::string> printArgs;
  std::string printer;  // as the message names it
};
void PrintTo(const FrozenCase& c, std::ostream* out) { *out << c.name; }

class FrozenSchedulerTest : public FindPrintTest, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(FrozenSchedulerTest, FailsOnceTheAnswerTimeIsOver) {
  const FrozenCase& c = GetParam();
  scheduler_.Freeze();
  const auto started = std::chrono::steady_clock::now();
  const auto run = Find(c.printArgs);
  const auto took = std::chrono::steady_clock::now() - started;
  scheduler_.Thaw();
  ASSERT_TRUE(ExitedWith(run, 2));
  EXPECT_EQ(run.output, "tarnwell-find: " + c.printer + ": the scheduler at " + scheduler_.server() +
                            " did not answer within 5 s: Device unavailable (68)\n");
  EXPECT_GE(took, kSchedulerAnswerTime);
  EXPECT_LT(took, kSchedulerAnswerTime + 1500ms);
}

INSTANTIATE_TEST_SUITE_P(Printers, FrozenSchedulerTest,
                         ::testing::Values(FrozenCase{"Named", {"--printer", "cap"}, "printer 'cap'"},
                                           FrozenCase{"Default", {"--print"}, "default printer"}),
                         test::CaseName());

// tarnwell-find waiting for that scheduler ends by a termination signal at
// once, its output file holding whole lines.
class FindSchedulerWaitSignalTest : public FindPrintTest, public ::testing::WithParamInterface<int> {};

TEST_P(FindSchedulerWaitSignalTest, EndsByThatSignal) {
  const int signal = GetParam();
  scheduler_.Freeze();
  PtyScreen::Options options;
  options.binary = TARNWELL_FIND_BINARY;
  options.args = {"--state", "zz", Path("list.txt").string(), "--output", Path("out.txt").string(), "--printer",
                  "cap"};
  options.workDir = tree_.root();
  options.env = scheduler_.ClientEnvironment();
  PtyScreen find(std::move(options));
  EXPECT_FALSE(find.WaitExit(300ms).has_value()) << find.Dump();

  const auto signalled = PtyScreen::Clock::now();
  find.Signal(signal);
  const auto status = find.WaitExit(2s);
  const auto took = PtyScreen::Clock::now() - signalled;
  scheduler_.Thaw();
  ASSERT_TRUE(status.has_value()) << "still waiting after the signal\n" << find.Dump();
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status) << "\n" << find.Dump();
  EXPECT_EQ(WTERMSIG(*status), signal);
  EXPECT_LT(took, 400ms);
  const std::string out = Read("out.txt");
  EXPECT_TRUE(SampleText({1, 3}).starts_with(out) && (out.empty() || out.ends_with(kCrLf))) << out;
}

INSTANTIATE_TEST_SUITE_P(Signals, FindSchedulerWaitSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& tested) {
                           return std::string(sigabbrev_np(tested.param));
                         });

}  // namespace
}  // namespace tarnwell::e2e
