/*
 * Plays scripted keys into the step that asks for the file to be searched, then reads the screen
 * rows, the stored name and the returned step. An existing ordinary file leads to the output step,
 * a well-formed name without one to a question on row 25, a malformed name to a notice on row 23,
 * and an empty name to the exit. Drive follows the steps until the keys run out, while a direct
 * call shows what one step returns. Screen, keys and error trap belong to the fixture and carry
 * over between calls within a test.
 */
#include <gtest/gtest.h>

#include "core/ascii_fold.h"
#include "files/dialogue_fixture.h"

namespace tarnwell::test {
namespace {

const std::string kNotFoundTail = " Does not exist, try <A>gain <Q>uit ?";
const std::string kNoticeTail = " is not a valid Path\\File.ext, hit <Enter> <Q>uit";

using InputFileTest = DialogueTest;

TEST_F(InputFileTest, FirstScreenWaitsInTheEntryRow) {
  tree.File("INFILE.TRN", "c:\\lists\\bbs.txt\r\nroutes.lst\r\n");
  EXPECT_EQ(Drive(), std::nullopt);
  EXPECT_EQ(Row(2), Centered(kTitleText));
  EXPECT_EQ(Row(4), Centered(kDedication));
  // The first entry has 20 characters and so takes two zones of 14, which puts [2] at column 29.
  EXPECT_EQ(Row(6).substr(0, 42), "[1] C:\\LISTS\\BBS.TXT        [2] ROUTES.LST");
  EXPECT_EQ(Row(11), Centered("Enter complete Path\\Filename.ext of the file to be searched or [#]"));
  EXPECT_EQ(Row(12), kBlankRow);
  EXPECT_EQ(Row(25), Centered("Hit <Enter> with no Filename to quit"));
  EXPECT_EQ(CursorRow(), 12);
  EXPECT_EQ(CursorColumn(), 20);
}

TEST_F(InputFileTest, PresetNumberIsShownAndTested) {
  tree.File("INFILE.TRN", "first.txt\r\nsecond.txt\r\n");
  // Only the second preset exists and no file is called 2, so acceptance proves that the number
  // became a name before the search.
  tree.File("second.txt");
  keys.Type("2\r");
  ASSERT_EQ(StartUp(program), Step::SelectInputFile);
  EXPECT_EQ(SelectInputFile(program), Step::SelectOutputFile);
  EXPECT_EQ(state().inputFileName, "SECOND.TXT");
  EXPECT_EQ(Row(12), FromColumn20("SECOND.TXT"));
  EXPECT_TRUE(program.errorTrapArmed);
}

// Names that find the file on disk, whatever case it has there and whichever
// separator the path uses.
TEST_F(InputFileTest, ExistingFileIsAcceptedInUpperCase) {
  tree.File("Lists/bbs.txt");
  for (const std::string typed : {"lists/bbs.txt", "LISTS\\BBS.TXT", "./Lists/Bbs.Txt"}) {
    SCOPED_TRACE(typed);
    // An accepted name arms the trap, so without this reset the later rounds would pass even if
    // the step no longer armed it.
    program.errorTrapArmed = false;
    keys.Type(typed + "\r");
    EXPECT_EQ(SelectInputFile(program), Step::SelectOutputFile);
    // The stored name is the typed text in capitals with its own separators, not the spelling
    // found on disk.
    EXPECT_EQ(state().inputFileName, FoldUpper(typed));
    EXPECT_EQ(Row(12), FromColumn20(FoldUpper(typed)));
    EXPECT_TRUE(program.errorTrapArmed);
    EXPECT_EQ(keys.tones, 0);
  }
}

// Names that are well formed but do not name one existing ordinary file.
TEST_F(InputFileTest, NotFoundQuestionNamesTheTypedName) {
  tree.File("bbs.txt");
  tree.File("sub/inner.txt");
  tree.File(".hidden");
  // The patterns each match bbs.txt and are still turned down, as are a directory, with or without
  // a separator, and a dot file that does exist.
  for (const std::string typed : {"missing.txt", "*.txt", "bbs.tx?", "sub", "sub/", ".hidden"}) {
    SCOPED_TRACE(typed);
    // A fresh script drops leftover keys and restarts the tone count, so the check for one tone
    // holds in each round.
    keys = ScriptedTerminal{};
    keys.Type(typed + "\r");
    EXPECT_EQ(Drive(Step::SelectInputFile), std::nullopt);
    EXPECT_EQ(Row(25), Centered(FoldUpper(typed) + kNotFoundTail));
    EXPECT_EQ(keys.tones, 1);
    EXPECT_FALSE(program.errorTrapArmed);
  }
}

TEST_F(InputFileTest, NotFoundQuestionWaitsForAOrQ) {
  struct Case {
    std::string answers;
    Step next;
  };
  for (const Case& c : {Case{"a", Step::SelectInputFile}, Case{"A", Step::SelectInputFile},
                        Case{"\r\x1bnN q", Step::ExitProgram}, Case{"yQ", Step::ExitProgram}}) {
    SCOPED_TRACE(c.answers);
    keys = ScriptedTerminal{};
    // The arrow key arrives while the question is open and has to be ignored, like Enter, Esc, n,
    // N, blank and y in the answers.
    keys.Type("nothing.txt\r").Press(KeyEvent::Named(NamedKey::Up)).Type(c.answers);
    EXPECT_EQ(SelectInputFile(program), c.next);
    // An empty script proves that the ignored keys were read and that the step ended on the last
    // one.
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(Row(25), Centered("NOTHING.TXT" + kNotFoundTail));
  }
}

TEST_F(InputFileTest, AgainShowsTheFirstScreenAfresh) {
  keys.Type("nothing.txt\ra");
  EXPECT_EQ(Drive(), std::nullopt);
  EXPECT_EQ(Row(12), kBlankRow);
  EXPECT_EQ(Row(25), Centered("Hit <Enter> with no Filename to quit"));
  EXPECT_EQ(CursorRow(), 12);
}

TEST_F(InputFileTest, LongNameCutsTheQuestion) {
  const std::string name(45, 'N');
  keys.Type(name + "\r");
  // The 45 letters and the 37 characters of the tail make 82, so the last four, "it ?", are cut
  // off.
  EXPECT_EQ(Drive(), std::nullopt);
  EXPECT_EQ(Row(25).substr(0, 78), (name + kNotFoundTail).substr(0, 78));
}

// Characters the directory search refuses lead to the notice on row 23; the
// error trap is not armed and sees nothing of it.
TEST_F(InputFileTest, MalformedNameShowsTheNotice) {
  for (const std::string typed : {"bad+name", "a;b", "c:bbs.txt", "x|y", "q\"uote"}) {
    SCOPED_TRACE(typed);
    keys = ScriptedTerminal{};
    keys.Type(typed + "\r");
    EXPECT_EQ(Drive(Step::SelectInputFile), std::nullopt);
    EXPECT_EQ(Row(23), Centered(FoldUpper(typed) + kNoticeTail));
    EXPECT_EQ(keys.tones, 1);
    EXPECT_FALSE(program.errorTrapArmed);
  }
}

TEST_F(InputFileTest, NoticeAnswers) {
  ASSERT_EQ(StartUp(program), Step::SelectInputFile);
  keys.Type("bad+name\rQ");
  EXPECT_EQ(SelectInputFile(program), Step::ExitProgram);

  // Any other key, Enter included, brings the first screen back with row 23
  // and the entry row blank.
  keys.Type("bad+name\r\r");
  // The first Enter ends the name and the second answers the notice. The step returns itself
  // rather than looping, so the next line runs it once more, without keys, before the rows are
  // checked.
  EXPECT_EQ(SelectInputFile(program), Step::SelectInputFile);
  EXPECT_EQ(Drive(Step::SelectInputFile), std::nullopt);
  EXPECT_EQ(Row(23), kBlankRow);
  EXPECT_EQ(Row(12), kBlankRow);
  EXPECT_EQ(Row(2), Centered(kTitleText));
}

TEST_F(InputFileTest, EmptyNameEndsOnTheExitScreen) {
  keys.Type("\r");
  // RunSteps is used because Drive stops short of the exit step and would not show its screen.
  EXPECT_EQ(RunSteps(program), 0);
  EXPECT_EQ(Row(2), Centered("Thank you for using"));
  EXPECT_EQ(Row(4), Centered(kTitleText));
  EXPECT_EQ(Row(12), kBlankRow);
  // The exit screen leaves row 25 alone, so the hint of the first screen is still there.
  EXPECT_EQ(Row(25), Centered("Hit <Enter> with no Filename to quit"));
}

}  // namespace
}  // namespace tarnwell::test
