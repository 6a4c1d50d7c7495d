/*
 * Tests the last question of the file dialogue, where y goes on to the search menu, n returns to
 * the list file and q ends the program. Some tests call ConfirmFiles alone, some use Drive to stop
 * at a waiting question, and others let RunSteps carry a script through to the exit screen. The
 * choices live in the program's state, so going back with n keeps them until the later steps
 * replace them.
 */
#include <gtest/gtest.h>

#include "files/dialogue_fixture.h"

namespace tarnwell::test {
namespace {

const std::string kConfirm = "Are these Path/Files OK ? <Y>es <N>o <Q>uit ?";

class ConfirmFilesTest : public DialogueTest {
 protected:
  void SetUp() override {
    tree.File("bbs.txt");
    tree.File("OUTFILE.TRN", "first.txt\r\n");
  }
};

TEST_F(ConfirmFilesTest, WaitsWithTheCursorOnTheOutputName) {
  // RESULTS.TXT is new, so no overwrite question comes between its name and the y that asks for a
  // remaining file.
  keys.Type("bbs.txt\rresults.txt\ryrest.txt\r");
  EXPECT_EQ(Drive(), std::nullopt);
  EXPECT_EQ(Row(25), Centered(kConfirm));
  EXPECT_EQ(Row(12), FromColumn20("BBS.TXT"));
  EXPECT_EQ(Row(15), FromColumn20("RESULTS.TXT"));
  EXPECT_EQ(Row(18), Centered("Enter complete Path\\Filename.ext of the remaining file to be produced"));
  EXPECT_EQ(Row(20), FromColumn20("REST.TXT"));
  EXPECT_EQ(CursorRow(), 15);
  EXPECT_EQ(CursorColumn(), 20);
}

// Other keys change nothing on the screen; the cursor stays where it was.
TEST_F(ConfirmFilesTest, Answers) {
  struct Case {
    std::string keys;
    Step next;
  };
  // The literal is split after \x1b because a is a hexadecimal digit and would otherwise be taken
  // into the escape.
  for (const Case& c : {Case{"y", Step::SearchMenu}, Case{"Y", Step::SearchMenu},
                        Case{"\r\x1b"
                             "a y",
                             Step::SearchMenu},
                        Case{"n", Step::SelectInputFile}, Case{"N", Step::SelectInputFile},
                        Case{"q", Step::ExitProgram}, Case{"xQ", Step::ExitProgram}}) {
    SCOPED_TRACE(c.keys);
    // Disarmed on each pass, so that an earlier y cannot make a later answer appear to arm the
    // trap.
    program.errorTrapArmed = false;
    keys.Type(c.keys);
    EXPECT_EQ(ConfirmFiles(program), c.next);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(program.errorTrapArmed, c.next == Step::SearchMenu);
    EXPECT_EQ(Row(25), Centered(kConfirm));
    EXPECT_EQ(CursorRow(), 15);
    EXPECT_EQ(CursorColumn(), 20);
  }
}

TEST_F(ConfirmFilesTest, SecondRunReplacesTheFirstChoice) {
  tree.File("old.txt");
  keys.Type("bbs.txt\rold.txt\rayrest.txt\rn");  // append to OLD.TXT, remaining REST.TXT
  EXPECT_EQ(Drive(), std::nullopt);              // the first screen again, waiting for the list name
  EXPECT_EQ(Row(12), kBlankRow);
  EXPECT_EQ(Row(25), Centered("Hit <Enter> with no Filename to quit"));
  EXPECT_EQ(CursorRow(), 12);
  // The earlier choice holds until the steps of the second run replace it.
  EXPECT_EQ(state().outputFileName, "OLD.TXT");
  EXPECT_EQ(state().appendAnswer, 'Y');
  EXPECT_EQ(state().remainingFileName, "REST.TXT");

  // The second Enter gives an empty output name, which clears OLD.TXT from the state and shows
  // "Screen only" on row 15; n then clears REST.TXT.
  keys.Type("BBS.TXT\r\rn");  // screen only, no remaining file
  EXPECT_EQ(Drive(Step::SelectInputFile), std::nullopt);
  EXPECT_EQ(state().inputFileName, "BBS.TXT");
  EXPECT_EQ(state().outputFileName, "");
  EXPECT_EQ(state().remainingFileName, "");
  EXPECT_EQ(Row(15), FromColumn20("Screen only"));
  EXPECT_EQ(Row(20), kBlankRow);
  EXPECT_EQ(Row(25), Centered(kConfirm));

  keys.Type("y");
  EXPECT_EQ(ConfirmFiles(program), Step::SearchMenu);
  EXPECT_TRUE(program.errorTrapArmed);
}

TEST_F(ConfirmFilesTest, NThenEmptyListNameEnds) {
  // The first n declines a remaining file, the second rejects the files, and the lone Enter is the
  // empty list name that ends the run with status 0.
  keys.Type(
      "bbs.txt\r\rn"
      "n"
      "\r");
  EXPECT_EQ(RunSteps(program), 0);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(Row(2), Centered("Thank you for using"));
  // The exit screen leaves row 25 alone, so the prompt of the last question is still there.
  EXPECT_EQ(Row(25), Centered("Hit <Enter> with no Filename to quit"));
}

// Q ends the program through the exit screen at every question and notice of
// the dialogue, and Q alone: the keys before it are used up exactly.
TEST_F(ConfirmFilesTest, QAtEveryQuestionEndsTheProgram) {
  tree.File("out.txt");
  tree.File("rest.txt");
  struct Case {
    std::string where;
    std::string keys;
  };
  // Each script stops at a different place. In "bbs.txt\r\ryrest.txt\rq" the empty output name
  // means screen only, y asks for a remaining file, and q answers the overwrite question for the
  // existing rest.txt.
  for (const Case& c : {
           Case{"list file not found", "none.txt\rq"},
           Case{"list name notice", "a+b\rq"},
           Case{"output overwrite", "bbs.txt\rout.txt\rq"},
           Case{"output name notice", "bbs.txt\ro;t\rq"},
           Case{"remaining question", "bbs.txt\r\rq"},
           Case{"remaining overwrite", "bbs.txt\r\ryrest.txt\rq"},
           Case{"remaining name notice", "bbs.txt\r\ryr=t\rq"},
           Case{"confirmation", "bbs.txt\r\rnq"},
       }) {
    SCOPED_TRACE(c.where);
    // The same program runs all the cases, so only the keys are renewed.
    keys = ScriptedTerminal{};
    keys.Type(c.keys);
    EXPECT_EQ(RunSteps(program), 0);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(Row(2), Centered("Thank you for using"));
    EXPECT_EQ(Row(4), Centered(kTitleText));
  }
}

}  // namespace
}  // namespace tarnwell::test
