// Searches through the menu of the whole program: every kind of search on
// the sample list, into the output and remaining-records files, the route
// heading, the pause and the stop of a long scan, and the new pass after it.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/case_name.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;

class SearchTest : public ProgramTest {
 protected:
  void SetUp() override { Write("list.txt", AllSamples()); }
};

class InteractiveExample : public SearchTest, public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(InteractiveExample, ResultsAndRemainingLines) {
  const WorkedExample& c = GetParam();
  auto term = Start();
  ChooseFiles(*term, "list.txt", "out.txt", "rest.txt");
  // The menu key typed in lower case.
  const std::string kindKey(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c.kind))));
  Search(*term, kindKey, c.typed);

  EXPECT_EQ(Read("OUT.TXT"), SampleText(c.results));
  EXPECT_EQ(Read("REST.TXT"), SampleText(c.remaining));
  EXPECT_EQ(Read("list.txt"), AllSamples());

  // The results scrolled up from row 24, the last one now on row 23. An
  // exact route stands below its heading and two empty rows.
  const int count = static_cast<int>(c.results.size());
  for (int i = 0; i < count; ++i) {
    const int row = 24 - count + i;
    EXPECT_EQ(term->Row(row), RowWith(SampleLine(c.results[i]))) << "row " << row << "\n" << term->Dump();
  }
  EXPECT_EQ(term->Row(24), BlankRow()) << term->Dump();
  if (c.routeFound) {
    EXPECT_EQ(term->Row(20), RowWith("The Route you requested is")) << term->Dump();
    EXPECT_EQ(term->Row(21), BlankRow());
    EXPECT_EQ(term->Row(22), BlankRow());
  } else {
    EXPECT_EQ(term->Dump().find("The Route you requested is"), std::string::npos) << term->Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, InteractiveExample, ::testing::ValuesIn(WorkedExamples()),
                         test::CaseName{});

TEST_F(SearchTest, AnotherStartsOverAtTheTitleScreen) {
  Write("infile.trn", "list.txt\r\n");
  auto term = Start();
  ChooseFiles(*term, "list.txt", "", "");
  Search(*term, "c", "NORTHFIELD");
  EXPECT_EQ(term->Row(23), RowWith(SampleLines()[2])) << term->Dump();

  // Presets are read again for the new pass.
  Write("infile.trn", "list.txt\r\nagain.txt\r\n");
  term->Type("a");
  AwaitFirstScreen(*term);
  EXPECT_EQ(term->Row(4), CentredRow("Dedicated to the packet-radio operators who keep the routes open"));
  EXPECT_EQ(term->Row(6), RowWith("[1] LIST.TXT  [2] AGAIN.TXT")) << term->Dump();
  for (const int row : {12, 13, 23}) EXPECT_EQ(term->Row(row), BlankRow()) << "row " << row;

  // The new pass searches again.
  EnterListFile(*term, "1");
  EnterNewOutputFile(*term, "");
  ChooseRemainingFile(*term, "");
  Confirm(*term);
  Search(*term, "z", "99512");
  EXPECT_EQ(term->Row(23), RowWith(SampleLines()[1])) << term->Dump();
  term->Type(keys::kEnter);
  ASSERT_TRUE(EndedNormally(*term));
  ExpectExitScreen(*term, CentredRow(kAnotherQuit));
}

TEST_F(SearchTest, QAtTheMenuStartsOverWithThePrinterOff) {
  auto term = Start();
  ChooseFiles(*term, "list.txt", "", "");
  term->Type("t");
  AwaitMenu(*term, kPrinterOnLabel);
  term->Type("q");
  AwaitFirstScreen(*term);
  EnterListFile(*term, "list.txt");
  EnterNewOutputFile(*term, "");
  ChooseRemainingFile(*term, "");
  Confirm(*term);  // shows the label of a printer that is off
  // With the printer off the search reaches no printer (there is none here).
  Search(*term, "s", "YY");
  EXPECT_EQ(term->Row(23), RowWith(SampleLines()[1])) << term->Dump();
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));
  ExpectExitScreen(*term, CentredRow(kAnotherQuit));
}

// A list of random bytes, cursor codes 28 to 31 among them, listed whole by
// a route search for "*": whatever its lines do with the cursor, row 25 is
// the program's alone.
TEST_F(SearchTest, RandomListBytesNeverWriteOnTheStatusRow) {
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> cursorCode(28, 31);
  std::string list;
  for (int i = 0; i < 64 * 1024; ++i) {
    // One byte in four a cursor code, so that lines wander often.
    list += static_cast<char>(i % 4 == 0 ? cursorCode(random) : byte(random));
  }
  Write("random.txt", list);
  auto term = Start();
  ChooseFiles(*term, "random.txt", "", "");
  PickKind(*term, "r");
  TypeKey(*term, "*");
  term->Type(keys::kEnter);
  ASSERT_TRUE(term->WaitForRow(25, kAnotherQuit, 10s)) << term->Dump();
  term->Settle();
  EXPECT_EQ(term->Row(25), CentredRow(kAnotherQuit)) << term->Dump();
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));
  ExpectExitScreen(*term, CentredRow(kAnotherQuit));
}

// The output file is a pipe that the test reads, so the scan gets only as far
// as the test lets it, however busy the machine.
class LongScanTest : public SearchTest {
 protected:
  // Chooses the files and starts a state search for ZZ through the long list,
  // with everything typed until `typedAfterEnter`.
  void StartLongScan(std::string_view typedAfterEnter = "") {
    Write("long.txt", list_.text);
    term_ = Start();
    ChooseFiles(*term_, "long.txt", "out.txt", "rest.txt");
    output_.Open();
    PickKind(*term_, "s");
    TypeKey(*term_, "ZZ");
    term_->Type(keys::kEnter);
    term_->Type(typedAfterEnter);
  }

  // The scan is under way: a good part of its results has been written.
  void AwaitMidScan() {
    ASSERT_TRUE(WaitTaking(*term_, output_, [&] { return output_.bytes().size() >= kMidScan; }))
        << term_->Dump();
  }

  static constexpr std::size_t kMidScan = std::size_t{1} << 20;
  const LongList list_{200000};  // some 8 MB of results
  HeldFile output_{Path("out.txt")};
  std::unique_ptr<PtyScreen> term_;
};

TEST_F(LongScanTest, AKeyPausesTheScanAndQAtThePauseStopsIt) {
  StartLongScan();
  AwaitMidScan();
  EXPECT_EQ(term_->Row(25), CentredRow("Searching for  ZZ  Hit space to stop")) << term_->Dump();

  // Q while lines are scanned only pauses; Q at the pause stops.
  term_->Type("q");
  ASSERT_TRUE(WaitTaking(*term_, output_, [&] { return term_->Row(25) == CentredRow(kPauseQuestion); }))
      << term_->Dump();
  EXPECT_EQ(term_->Cursor().first, 25) << term_->Dump();
  term_->Type("Q");
  ASSERT_TRUE(WaitTaking(*term_, output_, [&] { return term_->Row(25) == CentredRow(kAnotherQuit); }))
      << term_->Dump();

  // The files are closed now: the last results on the screen are the last
  // lines of the output file.
  output_.Take();
  const std::size_t stop = list_.ExpectWholeLinesUpToTheStop(output_.bytes(), Read("REST.TXT"));
  EXPECT_GT(output_.bytes().size(), kMidScan);
  EXPECT_LT(stop, list_.lines.size()) << "the scan was not stopped";
  const std::vector<std::string> written = CrLfLinesOf(output_.bytes());
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(term_->Row(22), RowWith(written[written.size() - 2])) << term_->Dump();
  EXPECT_EQ(term_->Row(23), RowWith(written.back())) << term_->Dump();
  EXPECT_EQ(term_->Row(24), BlankRow()) << term_->Dump();

  term_->Type("q");
  ASSERT_TRUE(ExitedNormally(WaitExitTaking(*term_, output_), *term_));
}

TEST_F(LongScanTest, AnyOtherAnswerAtThePauseGoesOnToTheEnd) {
  // Typed ahead of the scan, the space pauses it at its first check.
  StartLongScan(" ");
  ASSERT_TRUE(WaitTaking(*term_, output_, [&] { return term_->Row(25) == CentredRow(kPauseQuestion); }))
      << term_->Dump();
  term_->Type(keys::kEnter);
  // Read slowly, the scan is still going when the status line comes back.
  ASSERT_TRUE(WaitTaking(
      *term_, output_, [&] { return term_->Row(25) == CentredRow("Searching for  ZZ  Hit <Space> to stop"); },
      PtyScreen::kDefaultWait, 16 << 10))
      << term_->Dump();
  ASSERT_TRUE(WaitTaking(
      *term_, output_, [&] { return term_->Row(25) == CentredRow(kAnotherQuit); }, 10s))
      << term_->Dump();
  const std::vector<std::string> results = list_.Results();
  EXPECT_EQ(term_->Row(22), RowWith(results[results.size() - 2])) << term_->Dump();
  EXPECT_EQ(term_->Row(23), RowWith(results.back())) << term_->Dump();
  term_->Type("q");
  ASSERT_TRUE(ExitedNormally(WaitExitTaking(*term_, output_), *term_));

  EXPECT_EQ(list_.ExpectWholeLinesUpToTheStop(output_.bytes(), Read("REST.TXT")), list_.lines.size());
}

}  // namespace
}  // namespace tarnwell::e2e
