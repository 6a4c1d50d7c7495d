#include "search/search_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "io/unique_fd.h"
#include "search/search_fixture.h"
#include "support/case_name.h"

namespace tarnwell {
namespace {

using test::Centered;
using test::kBlankRow;
using test::Padded;
using test::SampleLine;
using test::SampleText;
using test::SearchTest;
using test::WorkedExample;

std::string Searching(std::string_view key, std::string_view hint = " Hit space to stop") {
  return Centered("Searching for " + std::string(key) + std::string(hint));
}

const std::string kHeading = "The Route you requested is";

// The keyboard looked at after every line, so that a scripted key arrives
// after a known line.
const ScanOptions kEveryLine{.pollBytes = 1};

int RunErrorNumber(Program& program, char kind, std::string_view key) {
  try {
    SearchList(program, kind, key);
  } catch (const RunError& failure) {
    return failure.number();
  }
  return 0;
}

class SearchListExample : public SearchTest, public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(SearchListExample, ResultsAndRemainingLinesAsTabled) {
  const WorkedExample& e = GetParam();
  program.state.outputFileName = "OUT.TXT";
  program.state.remainingFileName = "REST.TXT";
  SearchList(program, e.kind, e.typed);

  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText(e.results));
  EXPECT_EQ(tree.Read("REST.TXT"), SampleText(e.remaining));
  EXPECT_EQ(Row(25), Searching(e.preparedKey));
  EXPECT_EQ(program.state.lastFileOpened, "LIST.TXT");

  // The results stand above row 24, the last one on row 23.
  EXPECT_EQ(Row(24), kBlankRow);
  if (e.routeFound) {
    ASSERT_EQ(e.results.size(), 1u);
    EXPECT_EQ(Row(20), Padded(kHeading));
    EXPECT_EQ(Row(21), kBlankRow);
    EXPECT_EQ(Row(22), kBlankRow);
    EXPECT_EQ(Row(23), Padded(SampleLine(e.results[0])));
    EXPECT_EQ(Row(19), kBlankRow);
  } else {
    const int first = 24 - static_cast<int>(e.results.size());
    for (std::size_t i = 0; i < e.results.size(); ++i) {
      EXPECT_EQ(Row(first + static_cast<int>(i)), Padded(SampleLine(e.results[i]))) << "result " << i;
    }
    EXPECT_EQ(Row(first - 1), kBlankRow);
  }
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, SearchListExample, ::testing::ValuesIn(test::WorkedExamples()),
                         test::CaseName{});

TEST_F(SearchTest, RouteOnPaperHasItsHeadingAndOneEmptyLineTheOutputFileTheLineAlone) {
  tree.File("PRN.OUT", "");
  program.state.printerSwitch = true;
  program.state.outputFileName = "OUT.TXT";
  SearchList(program, 'R', "QX1CD");
  EXPECT_EQ(tree.Read("PRN.OUT"), kHeading + "\r\n\r\n" + SampleText({2}));
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({2}));
}

TEST_F(SearchTest, PrinterTakesEveryResultAndIsOnlyOpenedForOne) {
  tree.File("PRN.OUT", "");
  program.state.printerSwitch = true;
  SearchList(program, 'G', "A*");
  EXPECT_EQ(tree.Read("PRN.OUT"), SampleText({2, 3}));

  // No result, no printer: a missing device is never noticed.
  std::filesystem::remove(tree.root() / "PRN.OUT");
  SearchList(program, 'C', "HEIGHTS");
  EXPECT_FALSE(Exists("PRN.OUT"));
}

TEST_F(SearchTest, PrinterFailureComesAfterTheResultReachedFileAndScreen) {
  program.state.printerSwitch = true;  // PRN.OUT does not exist: no such device
  program.state.outputFileName = "OUT.TXT";
  program.state.remainingFileName = "REST.TXT";
  EXPECT_EQ(RunErrorNumber(program, 'H', "ZZ"), 68);
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({1}));
  EXPECT_EQ(tree.Read("REST.TXT"), "");
  EXPECT_EQ(Row(23), Padded(SampleLine(1)));
}

TEST_F(SearchTest, OutputFailureEndsTheSearchBeforeTheResultIsPrinted) {
  tree.File("PRN.OUT", "");
  program.state.printerSwitch = true;
  program.state.outputFileName = "/dev/full";
  EXPECT_EQ(RunErrorNumber(program, 'H', "ZZ"), 61);
  EXPECT_EQ(tree.Read("PRN.OUT"), "");
}

TEST_F(SearchTest, QAtThePauseAfterLineKLeavesLineKOutOfTheRemainingFile) {
  program.state.outputFileName = "OUT.TXT";
  program.state.remainingFileName = "REST.TXT";
  // The key arrives at the check after line 4; line 4 is no result.
  keys.HoldForPolls(3).Type("Q").Type("q");
  SearchList(program, 'H', "ZZ", kEveryLine);
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({1, 3}));
  EXPECT_EQ(tree.Read("REST.TXT"), SampleText({2}));
  EXPECT_EQ(Row(25), Centered("Hit <Space> to continue <Q>uit processing ? "));
  EXPECT_TRUE(keys.empty());
}

TEST_F(SearchTest, AnyOtherAnswerResumesAndAWaitingKeyPausesAgainAtOnce) {
  program.state.remainingFileName = "REST.TXT";
  // After line 1: a Q typed during the scan only pauses, Enter resumes, the
  // key already waiting pauses again before line 1 is written, and Q ends.
  keys.Type("Q").Type("\r").Type("y").Type("Q");
  SearchList(program, 'H', "AB12", kEveryLine);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(tree.Read("REST.TXT"), "");
  EXPECT_EQ(Row(25), Centered("Hit <Space> to continue <Q>uit processing ? "));
}

TEST_F(SearchTest, ResultsAfterAResumeContinueAboveTheStatusRow) {
  program.state.outputFileName = "OUT.TXT";
  keys.HoldForPolls(1).Type(" ").Type(" ");  // pause after line 2, go on
  SearchList(program, 'R', "*", kEveryLine);
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({1, 2, 3, 4, 5}));
  EXPECT_EQ(Row(25), Searching("", " Hit <Space> to stop"));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(19 + i), Padded(SampleLine(i + 1)));
  EXPECT_EQ(Row(24), kBlankRow);
}

TEST_F(SearchTest, KeyWaitingAtTheStartStopsTheScanAtItsFirstCheck) {
  program.state.remainingFileName = "REST.TXT";
  program.state.outputFileName = "OUT.TXT";
  keys.Type("Q").Type("Q");
  SearchList(program, 'R', "QX1*");  // the keyboard is looked at after each result
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({1}));
  EXPECT_EQ(tree.Read("REST.TXT"), "");
  EXPECT_TRUE(keys.empty());
}

// A list that became a pipe after it was chosen, and whose writer went
// quiet: the keyboard is read while the scan waits for it, a key pauses and
// Q at the pause ends the search, without the line still arriving.
TEST_F(SearchTest, KeysActWhileTheScanWaitsForAPipe) {
  std::filesystem::remove(tree.root() / "LIST.TXT");
  ASSERT_EQ(::mkfifo((tree.root() / "LIST.TXT").c_str(), 0644), 0);
  // Read and write at once: the test is the pipe's writer, and opening never waits.
  UniqueFd writer(::open((tree.root() / "LIST.TXT").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(writer.valid());
  const std::string sent = SampleText({1, 2}) + "QX9ZZ  .#UNFINISHED";
  ASSERT_EQ(::write(writer.get(), sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  program.state.outputFileName = "OUT.TXT";
  program.state.remainingFileName = "REST.TXT";
  // Hidden from the checks between the two lines; seen while the scan waits.
  keys.HoldForPolls(4).Type("x").Type("q");

  auto search = std::async(std::launch::async, [&] { SearchList(program, 'H', "ZZ", kEveryLine); });
  if (search.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "the scan did not hear the keys while it waited for the pipe";
    writer.Reset();  // the end of the pipe lets it finish
  }
  search.get();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(Row(25), Centered("Hit <Space> to continue <Q>uit processing ? "));
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({1}));
  EXPECT_EQ(tree.Read("REST.TXT"), SampleText({2}));
}

TEST_F(SearchTest, AppendKeepsEarlierResultsTheRemainingFileIsReplacedAnyway) {
  tree.File("OUT.TXT", "EARLIER\r\n");
  tree.File("REST.TXT", "STALE\r\n");
  program.state.outputFileName = "OUT.TXT";
  program.state.remainingFileName = "REST.TXT";
  program.state.appendAnswer = 'Y';
  SearchList(program, 'S', "ZZ");
  EXPECT_EQ(tree.Read("OUT.TXT"), "EARLIER\r\n" + SampleText({1, 3}));
  EXPECT_EQ(tree.Read("REST.TXT"), SampleText({2, 4, 5}));

  // Without "Y" the output file holds this search alone, empty when it finds
  // nothing.
  program.state.appendAnswer = 'N';
  SearchList(program, 'C', "HEIGHTS");
  EXPECT_EQ(tree.Read("OUT.TXT"), "");
}

TEST_F(SearchTest, AppendingCreatesAMissingOutputFile) {
  program.state.outputFileName = "OUT.TXT";
  program.state.appendAnswer = 'Y';
  SearchList(program, 'Z', "99501");
  EXPECT_EQ(tree.Read("OUT.TXT"), SampleText({1}));
}

TEST_F(SearchTest, TypedNamesFindTheirFilesWhateverTheCase) {
  tree.File("list.txt", SampleText({3}));
  std::filesystem::remove(tree.root() / "LIST.TXT");
  tree.File("out.txt", "OLD\r\n");
  program.state.outputFileName = "OUT.TXT";
  program.state.appendAnswer = 'Y';
  SearchList(program, 'H', "ZZ");
  EXPECT_EQ(tree.Read("out.txt"), "OLD\r\n" + SampleText({3}));
  EXPECT_FALSE(Exists("OUT.TXT"));
}

TEST_F(SearchTest, KindLetterWithoutASearchCreatesTheFilesAndOpensNoList) {
  tree.File("OUT.TXT", "OLD\r\n");
  tree.File("REST.TXT", "OLD\r\n");
  std::filesystem::remove(tree.root() / "LIST.TXT");  // opening it would fail
  program.state.outputFileName = "OUT.TXT";
  program.state.remainingFileName = "REST.TXT";
  program.state.lastFileOpened = "OUTFILE.TRN";
  console.CenterLine("hint", 25);
  SearchList(program, '5', "ABC");
  EXPECT_EQ(tree.Read("OUT.TXT"), "");
  EXPECT_EQ(tree.Read("REST.TXT"), "");
  EXPECT_EQ(program.state.lastFileOpened, "OUTFILE.TRN");
  EXPECT_EQ(Row(25), Centered("hint"));
}

TEST_F(SearchTest, ANameOfOneBlankMeansNoFile) {
  program.state.outputFileName = " ";
  program.state.remainingFileName = " ";
  SearchList(program, 'H', "ZZ");
  EXPECT_FALSE(Exists(" "));
  EXPECT_EQ(Row(23), Padded(SampleLine(3)));
}

TEST_F(SearchTest, EmptyListGivesEmptyFiles) {
  tree.File("LIST.TXT", "");
  program.state.outputFileName = "OUT.TXT";
  program.state.remainingFileName = "REST.TXT";
  SearchList(program, 'R', "*");
  EXPECT_EQ(tree.Read("OUT.TXT"), "");
  EXPECT_EQ(tree.Read("REST.TXT"), "");
  EXPECT_EQ(Row(25), Searching(""));
}

TEST_F(SearchTest, MissingListFileIsFileNotFoundAndNamedAsLastOpened) {
  std::filesystem::remove(tree.root() / "LIST.TXT");
  program.state.outputFileName = "OUT.TXT";
  EXPECT_EQ(RunErrorNumber(program, 'H', "ZZ"), 53);
  EXPECT_EQ(program.state.lastFileOpened, "LIST.TXT");
  EXPECT_TRUE(Exists("OUT.TXT"));
  EXPECT_EQ(Row(25), Searching(".ZZ."));
}

// A search that cannot start leaves every file it would write as it was:
// none is emptied before all of them are open and the list is found.
TEST_F(SearchTest, ASearchThatCannotStartEmptiesNoFile) {
  struct Case {
    const char* name;
    const char* remainingName;
    bool listMissing;
    int number;
  };
  for (const Case c :
       {Case{"RemainingInAMissingDirectory", "NODIR\\REST.TXT", false, 76},
        Case{"RemainingIsADirectory", "SUB", false, 75}, Case{"RemainingIsTheOutput", "PREV.TXT", false, 70},
        Case{"ListMissing", "REST.TXT", true, 53}}) {
    SCOPED_TRACE(c.name);
    tree.File("PREV.TXT", "EARLIER\r\n");
    tree.File("REST.TXT", "OLDER REST\r\n");
    tree.Dir("SUB");
    if (c.listMissing) std::filesystem::rename(tree.root() / "LIST.TXT", tree.root() / "GONE.TXT");
    program.state.outputFileName = "PREV.TXT";
    program.state.remainingFileName = c.remainingName;
    EXPECT_EQ(RunErrorNumber(program, 'S', "ZZ"), c.number);
    EXPECT_EQ(tree.Read("PREV.TXT"), "EARLIER\r\n");
    EXPECT_EQ(tree.Read("REST.TXT"), "OLDER REST\r\n");
    if (c.listMissing) std::filesystem::rename(tree.root() / "GONE.TXT", tree.root() / "LIST.TXT");
  }
}

TEST_F(SearchTest, OutputFileFailureLeavesLastFileOpenedAsItWas) {
  program.state.lastFileOpened = "OUTFILE.TRN";
  program.state.outputFileName = "NODIR\\OUT.TXT";
  EXPECT_EQ(RunErrorNumber(program, 'H', "ZZ"), 76);
  EXPECT_EQ(program.state.lastFileOpened, "OUTFILE.TRN");
}

TEST_F(SearchTest, RemainingFileThatIsTheOutputFileIsASharingConflict) {
  struct Case {
    const char* remainingName;
    const char* existing;  // another name for OUT.TXT, or nothing
  };
  for (const Case c : {Case{"OUT.TXT", nullptr}, Case{"out.txt", nullptr}, Case{"SAME.TXT", "SAME.TXT"}}) {
    SCOPED_TRACE(c.remainingName);
    tree.File("OUT.TXT", "EARLIER\r\n");
    if (c.existing) {
      std::filesystem::remove(tree.root() / c.existing);
      tree.HardLink("OUT.TXT", c.existing);
    }
    program.state.outputFileName = "OUT.TXT";
    program.state.remainingFileName = c.remainingName;
    program.state.appendAnswer = 'Y';
    EXPECT_EQ(RunErrorNumber(program, 'H', "ZZ"), 70);
    EXPECT_EQ(tree.Read("OUT.TXT"), "EARLIER\r\n");
  }

  // Neither exists yet: both names lead to the one new file.
  std::filesystem::remove(tree.root() / "NEW.TXT");
  program.state.outputFileName = "NEW.TXT";
  program.state.remainingFileName = "new.txt";
  program.state.appendAnswer = 0;
  EXPECT_EQ(RunErrorNumber(program, 'H', "ZZ"), 70);

  // One device under both names loses nothing.
  program.state.outputFileName = "/dev/null";
  program.state.remainingFileName = "/dev/null";
  EXPECT_EQ(RunErrorNumber(program, 'H', "ZZ"), 0);
}

}  // namespace
}  // namespace tarnwell
