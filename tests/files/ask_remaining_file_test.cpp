/*
 * Runs the two steps that settle the remaining-records file: the yes/no question and the entry of
 * a name. A test calls a step directly when the script holds a complete answer, and checks the
 * Step it returns. It uses Drive when the keys are meant to run out, so that the screen can be
 * examined while the program waits; Drive then gives nullopt. The steps share the program's state,
 * and each test starts from the files chosen in SetUp.
 */
#include <gtest/gtest.h>

#include "files/dialogue_fixture.h"

namespace tarnwell::test {
namespace {

const std::string kQuestion = "Do you want to produce a file of the remaining data records not used";
const std::string kPrompt = "Enter complete Path\\Filename.ext of the remaining file to be produced";
const std::string kOverwriteTail = " already exists <O>verwrite <N>ew name Q>uit ?";

// The list file LIST.TXT and the existing output file OUT.TXT are chosen.
class RemainingFileTest : public DialogueTest {
 protected:
  // OUT.TXT already exists, so its name is followed by an overwrite question, which the last o
  // answers. The two names in OUTFILE.TRN fill the preset list that later tests expect to stay or
  // to go.
  void SetUp() override {
    tree.File("list.txt");
    tree.File("out.txt");
    tree.File("OUTFILE.TRN", "alpha.txt\r\nbeta.txt\r\n");
    ASSERT_EQ(StartUp(program), Step::SelectInputFile);
    keys.Type("list.txt\rout.txt\ro");
    EXPECT_EQ(Drive(), std::nullopt);  // waits at the remaining-records question
    ASSERT_EQ(state().outputFileName, "OUT.TXT");
  }
};

TEST_F(RemainingFileTest, QuestionAnswers) {
  struct Case {
    std::string keys;
    Step next;
  };
  // Enter, Escape, x, o and the space are passed over until n arrives; the empty key queue shows
  // that they were read and not left for the next step.
  for (const Case& c :
       {Case{"n", Step::ConfirmFiles}, Case{"N", Step::ConfirmFiles}, Case{"\r\x1bxo n", Step::ConfirmFiles},
        Case{"q", Step::ExitProgram}, Case{"y", Step::EnterRemainingName}}) {
    SCOPED_TRACE(c.keys);
    state().remainingFileName = "OLD.TXT";  // from an earlier run of the dialogue
    keys.Type(c.keys);
    EXPECT_EQ(AskRemainingFile(program), c.next);
    EXPECT_TRUE(keys.empty());
    if (c.next == Step::ConfirmFiles) {
      EXPECT_EQ(state().remainingFileName, "");
    }
  }
}

TEST_F(RemainingFileTest, QuestionStaysAfterN) {
  EXPECT_EQ(Row(18), Centered(kQuestion));
  EXPECT_EQ(Row(25), Centered("<Y>es <N>o <Q>uit"));
  keys.Type("n");
  EXPECT_EQ(AskRemainingFile(program), Step::ConfirmFiles);
  EXPECT_EQ(Row(18), Centered(kQuestion));
  // With n the preset list stays on the screen, whereas y clears rows 6 to 10 to make way for the
  // name prompt.
  EXPECT_EQ(Row(6).substr(0, 26), "[1] ALPHA.TXT [2] BETA.TXT");
}

TEST_F(RemainingFileTest, YesClearsTheListAndAsksForTheName) {
  console.CenterLine("an earlier notice", 23);
  keys.Type("y");
  EXPECT_EQ(Drive(Step::AskRemainingFile), std::nullopt);
  EXPECT_EQ(Row(18), Centered(kPrompt));
  for (int row : {6, 7, 8, 9, 10, 20, 23, 25}) EXPECT_EQ(Row(row), kBlankRow) << "row " << row;
  EXPECT_EQ(Row(12), FromColumn20("LIST.TXT"));
  EXPECT_EQ(Row(15), FromColumn20("OUT.TXT"));
  EXPECT_EQ(CursorRow(), 20);
  EXPECT_EQ(CursorColumn(), 20);
}

// An empty name means no remaining file. Letters are raised to upper case but a slash is kept, and
// a directory that the test never creates is no obstacle at this step.
TEST_F(RemainingFileTest, NamesThatPass) {
  struct Case {
    std::string typed;
    std::string name;
  };
  // No preset list here: a digit is a file name.
  for (const Case& c : {Case{"", ""}, Case{"1", "1"}, Case{"rest.txt", "REST.TXT"},
                        Case{"nowhere/rest.txt", "NOWHERE/REST.TXT"}}) {
    SCOPED_TRACE(c.typed);
    keys.Type(c.typed + "\r");
    EXPECT_EQ(EnterRemainingName(program), Step::ConfirmFiles);
    EXPECT_EQ(state().remainingFileName, c.name);
    EXPECT_EQ(Row(20), FromColumn20(c.name));
    EXPECT_EQ(keys.bells, 0);
  }
}

// No FRESH.TXT is created, so the name passes without a question even though the output has it
// too: the script holds no key beyond Enter.
TEST_F(RemainingFileTest, NewOutputNameIsNoClash) {
  state().outputFileName = "FRESH.TXT";
  keys.Type("fresh.txt\r");
  EXPECT_EQ(EnterRemainingName(program), Step::ConfirmFiles);
  EXPECT_EQ(state().remainingFileName, "FRESH.TXT");
}

// With screen output only the list file is the one name to keep clear of, so
// the first file of the directory is an ordinary existing file here.
TEST_F(RemainingFileTest, ScreenOnlyComparesWithTheListFileAlone) {
  tree.File("AAA.TXT");
  state().outputFileName.clear();
  keys.Type("aaa.txt\ro");
  EXPECT_EQ(EnterRemainingName(program), Step::ConfirmFiles);
  EXPECT_EQ(keys.bells, 0);
  keys.Type("out.txt\rq");
  EXPECT_EQ(EnterRemainingName(program), Step::ExitProgram);
  EXPECT_EQ(Row(25), kBlankRow);
}

TEST_F(RemainingFileTest, OverwriteAnswers) {
  struct Case {
    std::string answer;
    Step next;
  };
  tree.File("Keep/rest.txt", "old records");
  for (const Case& c :
       {Case{"o", Step::ConfirmFiles}, Case{"a", Step::ConfirmFiles}, Case{"\r", Step::ConfirmFiles},
        Case{"N", Step::EnterRemainingName}, Case{"q", Step::ExitProgram}}) {
    SCOPED_TRACE(c.answer);
    keys.Type("keep/rest.txt\r");
    EXPECT_EQ(Drive(Step::EnterRemainingName), std::nullopt);
    EXPECT_EQ(Row(25), Centered("KEEP/REST.TXT" + kOverwriteTail));
    // The first round stopped at the question to show its text. A fresh terminal then takes the
    // name again with its answer, so that the step runs to its end.
    keys = ScriptedTerminal{};
    keys.Type("keep/rest.txt\r" + c.answer);
    EXPECT_EQ(EnterRemainingName(program), c.next);
    EXPECT_EQ(Row(25), kBlankRow);
    // Even after o the old records are intact: this step only settles the name and writes nothing.
    EXPECT_EQ(tree.Read("Keep/rest.txt"), "old records");
  }
}

// The notice goes as soon as its key is read. N at the overwrite question
// clears only columns 1 to 77 of row 23, and the entry row, not the output name.
TEST_F(RemainingFileTest, NoticeAndNewNameClearRow23Differently) {
  const std::string bad = "A;VERY;LONG;NAME;FOR;THE;REST.TXT";
  keys.Type(bad + "\r");
  EXPECT_EQ(Drive(Step::EnterRemainingName), std::nullopt);
  // The name has 33 characters and the rest of the notice 49, together 82, so the cut at 78 drops
  // the last four and the notice ends in "<Q".
  const std::string notice = (bad + " is not a valid Path\\File.ext, hit <Enter> <Q>uit").substr(0, 78);
  EXPECT_EQ(Row(23), Centered(notice));
  EXPECT_EQ(keys.tones, 1);
  keys.Type(bad + "\r\r");
  EXPECT_EQ(EnterRemainingName(program), Step::EnterRemainingName);
  EXPECT_EQ(Row(23), kBlankRow);

  keys.Type(bad + "\rq");
  EXPECT_EQ(EnterRemainingName(program), Step::ExitProgram);
  EXPECT_EQ(Row(23), kBlankRow);

  tree.File("rest.txt");
  // The notice is put back by hand because reading its key has just cleared it.
  console.CenterLine(notice, 23);
  keys.Type("rest.txt\rn");
  EXPECT_EQ(Drive(Step::EnterRemainingName), std::nullopt);
  // The 78 characters stand in columns 1 to 78. Clearing 77 columns leaves the final Q in column
  // 78, followed by the two blanks that complete the row of 80.
  EXPECT_EQ(Row(23), std::string(77, ' ') + notice.substr(77) + "  ");
  EXPECT_EQ(Row(20), kBlankRow);
  EXPECT_EQ(Row(15), FromColumn20("OUT.TXT"));
}

}  // namespace
}  // namespace tarnwell::test
