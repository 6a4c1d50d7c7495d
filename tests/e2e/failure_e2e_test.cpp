// Failures of files, devices and the printer in the whole program: the error
// line on the screen, the entry in ERROR.LOG, the exit screen and the status;
// and termination signals in the middle of a scan.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;
using ::tarnwell::testing::TempTree;

constexpr int kErrorRow = 12;
constexpr int kErrorColumn = 12;
const std::string kSearchingZz = CentredRow("Searching for  ZZ  Hit space to stop");

std::string ErrorRow(int number, std::string_view text) {
  return RowWith("Execution Error # " + std::to_string(number) + "  " + std::string(text), kErrorColumn);
}

// How a run gets to its failure: the list file is list.txt, there is no
// remaining-records file, and the search starts with an Enter on the key.
struct FailureRoute {
  const char* output = "";
  const char* overwriteAnswer = "";  // typed at the output's overwrite question, when there is one
  const char* kindKey = "s";
  const char* typedKey = "ZZ";
  void (*setUp)(const TempTree&) = nullptr;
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
  std::string statusRow;         // row 25 while the error is shown, kept by the exit screen
  bool needsFileModes = false;  // root writes to read-only files
};

// Test names carry the case; gtest prints it in place of the bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureTest : public ProgramTest {
 protected:
  void SetUp() override { Write("list.txt", AllSamples()); }

  // Runs the dialogue and the search of `c` up to the Enter that fails.
  std::unique_ptr<PtyScreen> RunToTheFailure(const FailureRoute& c) {
    if (c.setUp != nullptr) c.setUp(tree_);
    auto term = Start(c.binary);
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

// ERROR.LOG is a pipe here: the program waits in opening it, which shows the
// screen as it is while the log is written, and the entry is read from it.
TEST_P(TrappedFailureTest, ShownLoggedAndEndedNormally) {
  const FailureCase& c = GetParam();
  if (c.needsFileModes && geteuid() == 0) GTEST_SKIP() << "file modes do not stop root";
  HeldFile log(Path("ERROR.LOG"));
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

  log.Open();
  ASSERT_TRUE(ExitedNormally(WaitExitTaking(*term, log), *term));
  ExpectExitScreen(*term, c.statusRow);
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
                                  }},
                    .number = 75,
                    .text = "Path/File access error",
                    .lastFileOpened = "OUTFILE.TRN",
                    .statusRow = BlankRow(),
                    .needsFileModes = true},
        FailureCase{.name = "OutputInAMissingDirectory",
                    .route = {.output = "nodir\\out.txt", .kindKey = "r", .typedKey = "QX1AB"},
                    .number = 76,
                    .text = "Path not found",
                    .lastFileOpened = "OUTFILE.TRN",
                    .statusRow = CentredRow("A single wildcard may be used as in W1*")},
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
    [](const ::testing::TestParamInfo<FailureCase>& tested) { return std::string(tested.param.name); });

TEST_F(FailureTest, TwoFailuresInTwoRunsLeaveTwoEntriesOldestFirst) {
  ASSERT_FALSE(Exists("ERROR.LOG"));
  {
    auto term = RunToTheFailure({.output = "nodir\\out.txt"});
    ASSERT_TRUE(EndedNormally(*term));
  }
  // Created under its own name by the first failure.
  EXPECT_EQ(Read("ERROR.LOG"), LogEntry(76, "OUTFILE.TRN"));
  {
    auto term = RunToTheFailure({.removeListBeforeTheSearch = true});
    ASSERT_TRUE(EndedNormally(*term));
  }
  EXPECT_EQ(Read("ERROR.LOG"), LogEntry(76, "OUTFILE.TRN") + LogEntry(53, "LIST.TXT"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tree_.root())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "ERROR.LOG"), 1);
}

TEST_F(FailureTest, ALogThatCannotBeWrittenIsShownAndEndsTheProgramAtOnce) {
  tree_.Dir("ERROR.LOG");
  const auto started = PtyScreen::Clock::now();
  auto term = RunToTheFailure({.output = "nodir\\out.txt"});
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFEXITED(*status)) << term->Dump();
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_LT(PtyScreen::Clock::now() - started, 3s);
  // The log's own failure stays on the screen, moved up one row by the fresh
  // line left for the shell; no exit screen follows.
  EXPECT_EQ(term->Row(kErrorRow - 1), ErrorRow(75, "Path/File access error")) << term->Dump();
  EXPECT_EQ(term->Dump().find(std::string(kThanks)), std::string::npos) << term->Dump();
  EXPECT_TRUE(term->LineMode());
  EXPECT_TRUE(std::filesystem::is_directory(Path("ERROR.LOG")));
  EXPECT_TRUE(std::filesystem::is_empty(Path("ERROR.LOG")));
}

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
  PickKind(*term, "s");
  TypeKey(*term, "ZZ");
  term->Type(keys::kEnter);
  ASSERT_TRUE(WaitTaking(*term, output, [&] { return output.bytes().size() >= (std::size_t{1} << 20); }))
      << term->Dump();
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

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringScanTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& tested) {
                           return std::string(tested.param == SIGTERM ? "Term" : "Hangup");
                         });

}  // namespace
}  // namespace tarnwell::e2e
