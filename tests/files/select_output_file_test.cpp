#include <gtest/gtest.h>

#include "core/ascii_fold.h"
#include "files/dialogue_fixture.h"

namespace tarnwell::test {
namespace {

const std::string kHint = "Hit <Enter> for screen output only";
const std::string kOverwriteTail = " already exists <O>verwrite <A>ppend <N>ew name Q>uit ?";

// The list file LIST.TXT is accepted; OUTFILE.TRN offers three names.
class OutputFileTest : public DialogueTest {
 protected:
  void SetUp() override {
    tree.File("list.txt");
    tree.File("INFILE.TRN", "in-one.txt\r\nin-two.txt\r\nin-three.txt\r\nin-four.txt\r\n");
    tree.File("OUTFILE.TRN", "alpha.txt\r\nbeta.txt\r\ngamma.txt\r\n");
    ASSERT_EQ(StartUp(program), Step::SelectInputFile);
    state().inputFileName = "LIST.TXT";
  }
};

TEST_F(OutputFileTest, FirstDisplayReplacesTheInputList) {
  keys.Type("list.txt\r");
  EXPECT_EQ(Drive(), std::nullopt);
  EXPECT_EQ(Row(6).substr(0, 42), "[1] ALPHA.TXT [2] BETA.TXT  [3] GAMMA.TXT ");
  EXPECT_EQ(Row(6).substr(42), std::string(38, ' '));
  EXPECT_EQ(Row(7), kBlankRow);
  EXPECT_EQ(Row(11), Centered("Enter complete Path\\Filename.ext of the file to be searched or [#]"));
  EXPECT_EQ(Row(12), FromColumn20("LIST.TXT"));
  EXPECT_EQ(Row(14), Centered("Enter complete Path\\Filename.ext of the file to be produced or [#]"));
  EXPECT_EQ(Row(25), Centered(kHint));
  EXPECT_EQ(CursorRow(), 15);
  EXPECT_EQ(CursorColumn(), 20);
}

TEST_F(OutputFileTest, EnterAloneMeansScreenOnly) {
  state().appendAnswer = 'Y';  // left as it was: no question was asked
  keys.Type("\r");
  EXPECT_EQ(Drive(Step::SelectOutputFile), std::nullopt);  // waits at the next question
  EXPECT_EQ(state().outputFileName, "");
  EXPECT_EQ(state().appendAnswer, 'Y');
  EXPECT_EQ(Row(15), FromColumn20("Screen only"));
  EXPECT_EQ(Row(18), Centered("Do you want to produce a file of the remaining data records not used"));
  EXPECT_EQ(keys.bells, 0);
}

TEST_F(OutputFileTest, OnlyASingleListedDigitPicksAPreset) {
  struct Case {
    std::string typed;
    std::string name;
  };
  for (const Case& c : {Case{"2", "BETA.TXT"}, Case{"3", "GAMMA.TXT"}, Case{"4", "4"}, Case{"0", "0"},
                        Case{"12", "12"}, Case{"b", "B"}}) {
    SCOPED_TRACE(c.typed);
    keys.Type(c.typed + "\r");
    EXPECT_EQ(EnterOutputName(program), Step::AskRemainingFile);
    EXPECT_EQ(state().outputFileName, c.name);
    EXPECT_EQ(Row(15), FromColumn20(c.name));
  }
}

// Names that would reach the list file: a file of its bare name anywhere or a
// link to it. The beep is all the user gets; the entry row is cleared for the
// next try while the hint stays.
// The refusals it shares with the remaining-records step are in
// file_name_refusal_test.cpp. Devices other than terminals are no refusal.
TEST_F(OutputFileTest, DevicesOtherThanTerminalsPass) {
  keys.Type("/dev/null\r");
  EXPECT_EQ(EnterOutputName(program), Step::AskRemainingFile);
  EXPECT_EQ(keys.bells, 0);
}

// A wildcard name is judged by its first match, in byte order of the names.
TEST_F(OutputFileTest, WildcardIsRefusedWhenItsFirstMatchIsTheListFile) {
  tree.File("z-other.txt");
  struct Case {
    std::string typed;
    Step next;
  };
  for (const Case& c : {Case{"*.txt", Step::EnterOutputName}, Case{"l?st.*", Step::EnterOutputName},
                        Case{"?-*", Step::AskRemainingFile}}) {
    SCOPED_TRACE(c.typed);
    keys = ScriptedTerminal{};
    keys.Type(c.typed + "\r");
    EXPECT_EQ(EnterOutputName(program), c.next);
    EXPECT_EQ(keys.bells, c.next == Step::EnterOutputName ? 1 : 0);
  }
}

TEST_F(OutputFileTest, NewNamesPassWithoutAQuestion) {
  tree.File("z-other.txt");
  for (const std::string typed : {"new.txt", "z*.dat", "missing/dir/out.txt", "sub/"}) {
    SCOPED_TRACE(typed);
    keys = ScriptedTerminal{};
    keys.Type(typed + "\r");
    EXPECT_EQ(EnterOutputName(program), Step::AskRemainingFile);
    EXPECT_EQ(state().outputFileName, FoldUpper(typed));
    EXPECT_EQ(keys.bells, 0);
  }
}

TEST_F(OutputFileTest, ExistingFileAsksBeforeItIsReplaced) {
  struct Case {
    std::string answer;
    Step next;
    char append;
  };
  tree.File("out.txt", "earlier results");
  for (const Case& c : {Case{"o", Step::AskRemainingFile, 0}, Case{"O", Step::AskRemainingFile, 0},
                        Case{"a", Step::AskRemainingFile, 'Y'}, Case{"x", Step::AskRemainingFile, 0},
                        Case{"\r", Step::AskRemainingFile, 0}, Case{"n", Step::EnterOutputName, 0},
                        Case{"q", Step::ExitProgram, 0}}) {
    SCOPED_TRACE(c.answer);
    state().appendAnswer = 'Y';  // showing the question empties it
    keys.Type("OUT.TXT\r" + c.answer);
    EXPECT_EQ(EnterOutputName(program), c.next);
    EXPECT_EQ(state().appendAnswer, c.append);
    EXPECT_EQ(Row(25), Centered("OUT.TXT" + kOverwriteTail));
    EXPECT_EQ(tree.Read("out.txt"), "earlier results");
  }
}

// Existing files named through slashes, lower case on disk or a dot file are
// still recognised before they are replaced.
TEST_F(OutputFileTest, ExistingFileIsRecognisedThroughAnySpelling) {
  tree.File("Results/day one.txt");
  tree.File(".keep");
  for (const std::string typed : {"results/day one.txt", "RESULTS\\DAY ONE.TXT", ".keep"}) {
    SCOPED_TRACE(typed);
    keys.Type(typed + "\ro");
    EXPECT_EQ(EnterOutputName(program), Step::AskRemainingFile);
    EXPECT_EQ(Row(25), Centered(FoldUpper(typed) + kOverwriteTail));
  }
}

TEST_F(OutputFileTest, LongNameCutsTheOverwriteQuestion) {
  const std::string name = "RESULTS-OF-THE-LONG-WINTER-SEARCH.TXT";
  tree.File(name);
  keys.Type(name + "\rq");
  EXPECT_EQ(EnterOutputName(program), Step::ExitProgram);
  EXPECT_EQ(Row(25).substr(0, 78), (name + kOverwriteTail).substr(0, 78));
}

// The notice stays on row 23 through the next entry; N at the overwrite
// question then clears columns 1 to 77 of it only.
TEST_F(OutputFileTest, NoticeStaysUntilANewNameIsAsked) {
  const std::string bad = "WINTER;RESULTS;FOR;THE;NORTH.TXT";
  const std::string notice = (bad + " is not a valid Path\\File.ext, hit <Enter> <Q>uit").substr(0, 78);
  tree.File("out.txt");
  keys.Type(bad + "\r\r");
  EXPECT_EQ(Drive(Step::EnterOutputName), std::nullopt);
  EXPECT_EQ(keys.tones, 1);
  EXPECT_EQ(Row(23), Centered(notice));
  EXPECT_EQ(Row(15), kBlankRow);

  keys.Type("out.txt\rn");
  EXPECT_EQ(Drive(Step::EnterOutputName), std::nullopt);
  EXPECT_EQ(Row(23), std::string(77, ' ') + notice.substr(77) + "  ");
  EXPECT_EQ(Row(25), Centered("OUT.TXT" + kOverwriteTail));
  EXPECT_EQ(Row(15), kBlankRow);
  EXPECT_EQ(CursorRow(), 15);
}

TEST_F(OutputFileTest, QAtTheNoticeQuits) {
  keys.Type("a:out.txt\rq");
  EXPECT_EQ(EnterOutputName(program), Step::ExitProgram);
  EXPECT_EQ(Row(23), Centered("A:OUT.TXT is not a valid Path\\File.ext, hit <Enter> <Q>uit"));
  EXPECT_EQ(keys.tones, 1);
}

}  // namespace
}  // namespace tarnwell::test
