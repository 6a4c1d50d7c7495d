// Failures of files, devices and the printer in the whole program: the error
// line on the screen, the entry in ERROR.LOG, the exit screen and the status;
// and termination signals in the middle of a scan.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/case_name.h"
#include "support/unprivileged.h"
#include "support/under_sanitizer.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;
using ::tarnwell::test::TempTree;

// libvterm's numbering (ANSI order) of the bright yellow on blue the program writes in.
constexpr int kBrightYellow = 11;
constexpr int kBlue = 4;
const std::string kSearchingZz = CentredRow("Searching for  ZZ  Hit space to stop");

// How a run gets to its failure: the list file is list.txt, there is no
// remaining-records file, and the search starts with an Enter on the key.
struct FailureRoute {
  const char* output = "";
  const char* overwriteAnswer = "";  // typed at the output's overwrite question, when there is one
  const char* kindKey = "s";
  const char* typedKey = "ZZ";
  void (*setUp)(const TempTree&) = nullptr;
  // The program runs as an ordinary user (file modes do not stop root).
  bool unprivileged = false;
  bool removeListBeforeTheSearch = false;
  bool printerOn = false;
  const char* binary = TARNWELL_BINARY;
};

struct FailureCase {
  const char* name;
  FailureRoute route;
  int number;
  const char* text;
  const char* lastFileOpened;
  std::string statusRow;  // row 25 while the error is shown, kept by the exit screen
};

// Test names carry the case; gtest prints it in place of the bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureTest : public ProgramTest {
 protected:
  void SetUp() override { Write("list.txt", AllSamples()); }

  // Runs the dialogue and the search of `c` up to the Enter that fails.
  std::unique_ptr<PtyScreen> RunToTheFailure(const FailureRoute& c) {
    if (c.setUp != nullptr) c.setUp(tree_);
    if (c.unprivileged) test::HandTreeToUnprivileged(tree_.root());
    auto term = Start({.binary = c.binary, .unprivileged = c.unprivileged});
    AwaitFirstScreen(*term);
    EnterListFile(*term, "list.txt");
    term->Type(c.output);
    term->Type(keys::kEnter);
    if (*c.overwriteAnswer != '\0') {
      EXPECT_TRUE(term->WaitForRow(25, "already exists <O>verwrite")) << term->Dump();
      term->Type(c.overwriteAnswer);
    }
    AwaitRemainingQuestion(*term);
    ChooseRemainingFile(*term, "");
    Confirm(*term);
    if (c.printerOn) {
      term->Type("t");
      AwaitMenu(*term, kPrinterOnLabel);
    }
    PickKind(*term, c.kindKey);
    TypeKey(*term, c.typedKey);
    if (c.removeListBeforeTheSearch) std::filesystem::remove(Path("list.txt"));
    term->Type(keys::kEnter);
    return term;
  }
};

class TrappedFailureTest : public FailureTest, public ::testing::WithParamInterface<FailureCase> {};

// ERROR.LOG is a full pipe here: the program waits in writing the entry,
// which shows the screen as it is while the log is written, and the entry is
// read from it.
TEST_P(TrappedFailureTest, ShownLoggedAndKeptOnTheExitScreen) {
  const FailureCase& c = GetParam();
  HeldFile log(Path("ERROR.LOG"));
  log.Hold();
  auto term = RunToTheFailure(c.route);

  // The cleared screen with the error line, the status row kept.
  const auto errorScreen = [&] {
    for (int row = 1; row <= 24; ++row) {
      if (term->Row(row) != (row == kErrorRow ? ErrorRow(c.number, c.text) : BlankRow())) return false;
    }
    return term->Row(25) == c.statusRow;
  };
  EXPECT_TRUE(term->WaitFor(errorScreen)) << "expected \"" << ErrorRow(c.number, c.text) << "\" on row "
                                          << kErrorRow << " and \"" << c.statusRow << "\" on row 25\n"
                                          << term->Dump();

  const int errorFg = term->Foreground(kErrorRow, kErrorColumn);
  const int errorBg = term->Background(kErrorRow, kErrorColumn);
  EXPECT_EQ(errorFg, kBrightYellow);
  EXPECT_EQ(errorBg, kBlue);

  // A failed run ends with status 1; its error line stays, in its colours.
  ASSERT_TRUE(ExitedWithFailure(WaitExitTaking(*term, log), *term));
  ExpectFailureExitScreen(*term, ErrorRow(c.number, c.text), c.statusRow);
  EXPECT_EQ(term->Foreground(kErrorRow - 1, kErrorColumn), errorFg);
  EXPECT_EQ(term->Background(kErrorRow - 1, kErrorColumn), errorBg);
  EXPECT_EQ(term->bells(), 1) << "one beep, for the failure";
  EXPECT_EQ(log.bytes(), LogEntry(c.number, c.lastFileOpened));
  EXPECT_EQ(Read("list.txt"), c.route.removeListBeforeTheSearch ? "" : AllSamples());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TrappedFailureTest,
    ::testing::Values(
        FailureCase{.name = "ListFileRemovedAfterItWasChosen",
                    .route = {.removeListBeforeTheSearch = true},
                    .number = 53,
                    .text = "File NOT found",
                    .lastFileOpened = "LIST.TXT",
                    .statusRow = kSearchingZz},
        // Opening the output comes before the list file and the status line.
        FailureCase{.name = "OutputNamesADirectory",
                    .route = {.output = "out.txt",
                              .kindKey = "z",
                              .typedKey = "99501",
                              .setUp = [](const TempTree& tree) { tree.Dir("out.txt"); }},
                    .number = 75,
                    .text = "Path/File access error",
                    .lastFileOpened = "OUTFILE.TRN",
                    .statusRow = CentredRow("A single wildcard may be used as in 123*, 12* or 1*")},
        FailureCase{.name = "ReadOnlyOutputFile",
                    .route = {.output = "out.txt",
                              .overwriteAnswer = "o",
                              .setUp =
                                  [](const TempTree& tree) {
                                    tree.File("out.txt", "KEPT\r\n");
                                    std::filesystem::permissions(tree.root() / "out.txt",
                                                                 std::filesystem::perms::owner_read);
                                  },
                              .unprivileged = true},
                    .number = 75,
                    .text = "Path/File access error",
                    .lastFileOpened = "OUTFILE.TRN",
                    .statusRow = BlankRow()},
        FailureCase{.name = "OutputInAMissingDirectory",
                    .route = {.output = "nodir\\out.txt", .kindKey = "r", .typedKey = "QX1AB"},
                    .number = 76,
                    .text = "Path not found",
                    .lastFileOpened = "OUTFILE.TRN",
                    .statusRow = CentredRow("A single wildcard may be used as in W1*")},
        // Opening a pipe that nobody reads fails at once instead of waiting.
        FailureCase{.name = "OutputIsAPipeWithoutAReader",
                    .route = {.output = "out.txt",
                              .setUp =
                                  [](const TempTree& tree) {
                                    ASSERT_EQ(::mkfifo((tree.root() / "out.txt").c_str(), 0644), 0);
                                  }},
                    .number = 68,
                    .text = "Device unavailable",
                    .lastFileOpened = "OUTFILE.TRN",
                    .statusRow = BlankRow()},
        FailureCase{.name = "OutputOnAFullDisk",
                    .route = {.output = "/dev/full"},
                    .number = 61,
                    .text = "Disk full",
                    .lastFileOpened = "LIST.TXT",
                    .statusRow = kSearchingZz},
        // The printer as a device (a build setting) that takes no bytes: a
        // device failure of the printer, not a full disk. The spooler's
        // printer failures are in print_e2e_test.cpp.
        FailureCase{.name = "PrinterFailing",
                    .route = {.printerOn = true, .binary = TARNWELL_PRINTER_FULL_BINARY},
                    .number = 57,
                    .text = "Device I/O error",
                    .lastFileOpened = "LIST.TXT",
                    .statusRow = kSearchingZz}),
    test::CaseName{});

TEST_F(FailureTest, TwoFailuresInTwoRunsLeaveTwoEntriesOldestFirst) {
  ASSERT_FALSE(Exists("ERROR.LOG"));
  {
    auto term = RunToTheFailure({.output = "nodir\\out.txt"});
    ASSERT_TRUE(ExitedWithFailure(term->WaitExit(), *term));
  }
  // Created under its own name by the first failure.
  EXPECT_EQ(Read("ERROR.LOG"), LogEntry(76, "OUTFILE.TRN"));
  {
    auto term = RunToTheFailure({.removeListBeforeTheSearch = true});
    ASSERT_TRUE(ExitedWithFailure(term->WaitExit(), *term));
  }
  EXPECT_EQ(Read("ERROR.LOG"), LogEntry(76, "OUTFILE.TRN") + LogEntry(53, "LIST.TXT"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tree_.root())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "ERROR.LOG"), 1);
}

// ERROR.LOG that cannot take the entry, or that is one of the search's own
// files (the entry would change the user's data): the log's own failure is
// shown and the program ends at once, without waiting for anything.
struct LogFailureCase {
  const char* name;
  FailureRoute route;
  void (*makeLog)(const TempTree&);
  int number;
  const char* text;
  const char* keptFile;  // stays as it was before the failure
  std::string keptBytes;
};
void PrintTo(const LogFailureCase& c, std::ostream* out) { *out << c.name; }

class LogFailureTest : public FailureTest, public ::testing::WithParamInterface<LogFailureCase> {};

TEST_P(LogFailureTest, IsShownAndEndsTheProgramAtOnce) {
  const LogFailureCase& c = GetParam();
  c.makeLog(tree_);
  const auto started = PtyScreen::Clock::now();
  auto term = RunToTheFailure(c.route);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFEXITED(*status)) << term->Dump();
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_LT(PtyScreen::Clock::now() - started, 3s);
  // The log's own failure stays on the screen, moved up one row by the fresh
  // line left for the shell; no exit screen follows.
  EXPECT_EQ(term->Row(kErrorRow - 1), ErrorRow(c.number, c.text)) << term->Dump();
  EXPECT_EQ(term->Dump().find(std::string(kThanks)), std::string::npos) << term->Dump();
  EXPECT_TRUE(term->LineMode());
  EXPECT_EQ(Read(c.keptFile), c.keptBytes);
  if (std::filesystem::is_directory(Path("ERROR.LOG"))) {
    EXPECT_TRUE(std::filesystem::is_empty(Path("ERROR.LOG")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, LogFailureTest,
    ::testing::Values(
        LogFailureCase{.name = "ADirectory",
                       .route = {.output = "nodir\\out.txt"},
                       .makeLog = [](const TempTree& tree) { tree.Dir("ERROR.LOG"); },
                       .number = 75,
                       .text = "Path/File access error",
                       .keptFile = "list.txt",
                       .keptBytes = AllSamples()},
        LogFailureCase{.name = "APipeWithoutAReader",
                       .route = {.output = "nodir\\out.txt"},
                       .makeLog =
                           [](const TempTree& tree) {
                             ASSERT_EQ(::mkfifo((tree.root() / "ERROR.LOG").c_str(), 0644), 0);
                           },
                       .number = 68,
                       .text = "Device unavailable",
                       .keptFile = "list.txt",
                       .keptBytes = AllSamples()},
        LogFailureCase{.name = "ALinkToTheList",
                       .route = {.output = "nodir\\out.txt"},
                       .makeLog = [](const TempTree& tree) { tree.Link("list.txt", "ERROR.LOG"); },
                       .number = 70,
                       .text = "Permission denied",
                       .keptFile = "list.txt",
                       .keptBytes = AllSamples()},
        // The list is found missing before the output file is emptied for the
        // search; the log must not go into the output file either.
        LogFailureCase{
            .name = "AHardLinkToTheOutput",
            .route = {.output = "out.txt", .overwriteAnswer = "o", .removeListBeforeTheSearch = true},
            .makeLog =
                [](const TempTree& tree) {
                  tree.File("out.txt", "KEPT\r\n");
                  tree.HardLink("out.txt", "ERROR.LOG");
                },
            .number = 70,
            .text = "Permission denied",
            .keptFile = "out.txt",
            .keptBytes = "KEPT\r\n"}),
    [](const ::testing::TestParamInfo<LogFailureCase>& tested) { return std::string(tested.param.name); });

// SIGTERM and SIGHUP while a long scan writes its files (the output file is
// a pipe the test reads, so the scan is surely still going).
class SignalDuringScanTest : public FailureTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalDuringScanTest, EndsByTheSignalWithWholeLinesInTheFiles) {
  const int signal = GetParam();
  const LongList list(200000);
  Write("long.txt", list.text);
  HeldFile output(Path("out.txt"));
  auto term = Start();
  ChooseFiles(*term, "long.txt", "out.txt", "rest.txt");
  output.Open();
  StartStateSearchWritingAMiB(*term, output);
  if (HasFailure()) return;
  EXPECT_FALSE(term->LineMode());

  term->Signal(signal);
  const auto status = WaitExitTaking(*term, output);
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), signal);
  // The terminal is back in its line mode, the cursor below the last screen.
  EXPECT_TRUE(term->LineMode());
  EXPECT_EQ(term->Cursor(), std::make_pair(25, 1)) << term->Dump();

  const std::size_t stop = list.ExpectWholeLinesUpToTheStop(output.bytes(), Read("REST.TXT"));
  EXPECT_GT(stop, 0u);
  EXPECT_LT(stop, list.lines.size()) << "the scan had ended before the signal";
  EXPECT_FALSE(Exists("ERROR.LOG"));
}

// Any signal that ends the program, not only the two it is usually sent.
// A signal case is listed by the signal's name: .../TERM, .../SEGV.
std::string SignalName(const ::testing::TestParamInfo<int>& tested) { return sigabbrev_np(tested.param); }

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringScanTest, ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1),
                         SignalName);

// A fault of the program's own (here sent from outside, as a crash would
// raise it) still ends the program by that signal, but never leaves the
// terminal raw.
class FaultTest : public FailureTest, public ::testing::WithParamInterface<int> {};

TEST_P(FaultTest, EndsByTheFaultWithTheTerminalInItsLineMode) {
  const int signal = GetParam();
  auto term = Start();
  ASSERT_TRUE(term->WaitFor([&] { return !term->LineMode(); })) << term->Dump();
  term->Signal(signal);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  EXPECT_TRUE(term->LineMode());
  // The sanitizer's own handler takes a SIGSEGV or SIGBUS over: it reports
  // the fault and exits rather than ending by the signal.
  if (test::kUnderSanitizer && signal != SIGABRT) return;
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), signal);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::Values(SIGSEGV, SIGABRT, SIGBUS), SignalName);

// A write that the system refuses with a signal by default is trapped as any
// failed write: a pipe whose reader goes away is a device failure, a file
// that reaches the size limit a full disk.
TEST_F(FailureTest, OutputPipeWhoseReaderGoesAwayIsADeviceFailure) {
  const LongList list(200000);
  Write("long.txt", list.text);
  HeldFile output(Path("out.txt"));
  auto term = Start();
  ChooseFiles(*term, "long.txt", "out.txt", "");
  output.Open();
  StartStateSearchWritingAMiB(*term, output);
  if (HasFailure()) return;
  output.Close();
  const auto status = term->WaitExit();
  ASSERT_TRUE(ExitedWithFailure(status, *term));
  ExpectFailureExitScreen(*term, ErrorRow(57, "Device I/O error"),
                          CentredRow("Searching for  ZZ  Hit space to stop"));
  EXPECT_TRUE(term->LineMode());
  EXPECT_EQ(Read("ERROR.LOG"), LogEntry(57, "LONG.TXT"));
}

// The file-size limit stops the writes part of the way through a line, for
// the output file as for the remaining-records file: a full disk, shown and
// logged, and the file cut back to its last whole line.
struct SizeLimitCase {
  const char* name;
  const char* output;
  const char* remaining;
  const char* written;  // the file that reaches the limit
};
void PrintTo(const SizeLimitCase& c, std::ostream* out) { *out << c.name; }

class SizeLimitTest : public FailureTest, public ::testing::WithParamInterface<SizeLimitCase> {};

TEST_P(SizeLimitTest, IsAFullDiskWithWholeLinesInTheFile) {
  const SizeLimitCase& c = GetParam();
  const LongList list(20000);
  Write("long.txt", list.text);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 100 * 1024;
  // The program inherits the limit; the test takes its own back at once.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  auto term = Start();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  ChooseFiles(*term, "long.txt", c.output, c.remaining);
  PickKind(*term, "s");
  TypeKey(*term, "ZZ");
  term->Type(keys::kEnter);
  const auto status = term->WaitExit();
  ASSERT_TRUE(ExitedWithFailure(status, *term));
  ExpectFailureExitScreen(*term, ErrorRow(61, "Disk full"),
                          CentredRow("Searching for  ZZ  Hit space to stop"));
  EXPECT_TRUE(term->LineMode());
  EXPECT_EQ(Read("ERROR.LOG"), LogEntry(61, "LONG.TXT"));
  const std::string written = Read(c.written);
  EXPECT_GT(written.size(), limited.rlim_cur - 200);
  EXPECT_LE(written.size(), limited.rlim_cur);
  // Whole lines of what the file would have held, from the first on.
  std::string whole;
  for (std::size_t i = 0; i < list.lines.size(); ++i) {
    if (list.result[i] == (std::string_view(c.written) == "OUT.TXT")) whole += list.lines[i] + "\r\n";
  }
  EXPECT_EQ(whole.compare(0, written.size(), written), 0);
  EXPECT_TRUE(written.ends_with("\r\n")) << written.substr(written.size() - std::min<std::size_t>(40, written.size()));
}

INSTANTIATE_TEST_SUITE_P(Files, SizeLimitTest,
                         ::testing::Values(SizeLimitCase{"OutputFile", "out.txt", "", "OUT.TXT"},
                                           SizeLimitCase{"RemainingRecordsFile", "", "rest.txt", "REST.TXT"}),
                         test::CaseName{});

// A termination signal while the program waits in a system call that may
// wait for ever: for a list that became a pipe without a writer after the
// dialogue, for a full ERROR.LOG pipe, for an output pipe whose reader stopped.
// The program ends by that signal, at once or after the short grace for the
// writes still owed, with the terminal given back.
enum class WaitingIn { ListWithoutWriter, FullLog, OutputWithoutReading };
struct SignalInWaitCase {
  const char* name;
  WaitingIn where;
  int signal;
};
void PrintTo(const SignalInWaitCase& c, std::ostream* out) { *out << c.name; }

class SignalInWaitTest : public FailureTest, public ::testing::WithParamInterface<SignalInWaitCase> {};

TEST_P(SignalInWaitTest, EndsTheProgramByThatSignal) {
  const SignalInWaitCase& c = GetParam();
  const LongList list(200000);
  Write("long.txt", list.text);
  HeldFile log(Path("ERROR.LOG"));
  std::optional<HeldFile> output;
  std::unique_ptr<PtyScreen> term;
  switch (c.where) {
    case WaitingIn::ListWithoutWriter:
      term = Start();
      ChooseFiles(*term, "list.txt", "", "rest.txt");
      PickKind(*term, "s");
      TypeKey(*term, "ZZ");
      std::filesystem::remove(Path("list.txt"));
      ASSERT_EQ(::mkfifo(Path("list.txt").c_str(), 0644), 0);
      term->Type(keys::kEnter);
      EXPECT_TRUE(term->WaitFor([&] { return term->Row(25) == kSearchingZz; })) << term->Dump();
      break;
    case WaitingIn::FullLog:
      log.Hold();
      term = RunToTheFailure({.output = "nodir\\out.txt"});
      EXPECT_TRUE(term->WaitForRow(kErrorRow, "Execution Error # 76  Path not found")) << term->Dump();
      break;
    case WaitingIn::OutputWithoutReading:
      output.emplace(Path("out.txt"));
      term = Start();
      ChooseFiles(*term, "long.txt", "out.txt", "rest.txt");
      output->Open();  // a reader that takes nothing
      PickKind(*term, "s");
      TypeKey(*term, "ZZ");
      term->Type(keys::kEnter);
      EXPECT_TRUE(term->WaitFor([&] { return term->Row(25) == kSearchingZz; })) << term->Dump();
      break;
  }
  // Still there, waiting.
  EXPECT_FALSE(term->WaitExit(300ms).has_value()) << term->Dump();

  const auto signalled = PtyScreen::Clock::now();
  term->Signal(c.signal);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << "still waiting after the signal\n" << term->Dump();
  EXPECT_LT(PtyScreen::Clock::now() - signalled, 2500ms);
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status) << "\n" << term->Dump();
  EXPECT_EQ(WTERMSIG(*status), c.signal);
  EXPECT_TRUE(term->LineMode());
  EXPECT_EQ(term->Cursor(), std::make_pair(25, 1)) << term->Dump();
  // What reached the remaining-records file is whole lines.
  if (Exists("REST.TXT")) {
    const std::string rest = Read("REST.TXT");
    EXPECT_TRUE(rest.empty() || rest.ends_with(kCrLf)) << rest.size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, SignalInWaitTest,
    ::testing::Values(SignalInWaitCase{"ListWithoutWriterTerm", WaitingIn::ListWithoutWriter, SIGTERM},
                      SignalInWaitCase{"ListWithoutWriterInterrupt", WaitingIn::ListWithoutWriter, SIGINT},
                      SignalInWaitCase{"FullLogHangup", WaitingIn::FullLog, SIGHUP},
                      SignalInWaitCase{"OutputWithoutReadingTerm", WaitingIn::OutputWithoutReading, SIGTERM}),
    [](const ::testing::TestParamInfo<SignalInWaitCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarnwell::e2e
