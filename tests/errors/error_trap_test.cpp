/*
 * Checks the error trap in two ways: by calling ErrorTrap with a number, and by typing a whole
 * dialogue into RunSteps until a real failure reaches it. Results are read from the console's rows
 * and from the log in the temporary tree. The fixture fills the console beforehand, so a blank row
 * means that something cleared it. ErrorTrap returns true once its entry is in the log and false
 * when the log itself fails, while RunSteps ends with status 1 after a trapped failure.
 */
#include "errors/error_trap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program_steps.h"
#include "app/step_loop.h"
#include "core/run_error.h"
#include "errors/error_log.h"
#include "frame/title_screen.h"
#include "search/search_list.h"
#include "support/centered_row.h"
#include "support/scripted_terminal.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using test::ScriptedTerminal;
using test::TempTree;

const std::string kBlankRow(Screen::kColumns, ' ');

// Builds a full-width row with the text at a 1-based column: column 12 puts 11 blanks before it.
// The padding is needed because rows are compared with their trailing blanks.
std::string FromColumn(int column, std::string_view text) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += text;
  row.resize(Screen::kColumns, ' ');
  return row;
}

class ErrorTrapTest : public ::testing::Test {
 protected:
  ErrorTrapTest() {
    program.state.titleText = kTitleText;
    // Set by hand, since a test that calls ErrorTrap directly does not pass the confirmation step
    // that arms the trap in the dialogue.
    program.errorTrapArmed = true;
    for (int row = 1; row <= 24; ++row) console.CenterLine("what the dialogue showed", row);
    console.CenterLine("status", 25);
  }

  std::string Row(int row) const { return console.screen().RowText(row); }

  // The order matters: console is built on keys and program on console, and members are
  // constructed as declared.
  TempTree tree;
  ScriptedTerminal keys;
  Console console{keys};
  Program program{console, ProgramSettings{"", "PRN.OUT"}};
};

TEST_F(ErrorTrapTest, ShowsTheFailureOnRow12AndAppendsItsLogEntry) {
  program.state.lastFileOpened = "LIST.TXT";
  EXPECT_TRUE(ErrorTrap(program, 53));

  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(row), row == 12 ? FromColumn(12, "Execution Error # 53  File NOT found") : kBlankRow)
        << "row " << row;
  }
  EXPECT_EQ(Row(25), test::Centered("status"));
  EXPECT_EQ(console.screen().cursorRow(), 13);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(keys.bells, 1);
  EXPECT_EQ(tree.Read("ERROR.LOG"),
            "*** Tarnwell *** Execution error # 53\r\n\r\n\r\nLast file opened LIST.TXT\r\n" +
                std::string(66, '-') + "\r\n");
}

// The end after a trapped failure does not look like a normal one: the exit
// screen keeps the error line as the trap wrote it, and the status is 1.
TEST_F(ErrorTrapTest, TrappedFailureStaysOnTheExitScreenAndEndsWithStatus1) {
  tree.File("bbs.txt", "QX1AB  .ZZ.CTRY { TESTVILLE ZZ 99501 }\r\n");
  // In turn: the list, an output file in a directory the test never creates, no remaining file,
  // the confirmation, and a state search for ZZ. The dialogue accepts the output name, and the
  // failure comes only once the whole script has been read.
  keys.Type(
      "bbs.txt\r"
      "nodir\\out.txt\r"
      "n"
      "y"
      "s"
      "ZZ\r");
  EXPECT_EQ(RunSteps(program), 1);
  EXPECT_TRUE(keys.empty());

  const std::string errorLine = "Execution Error # 76  Path not found";
  for (int row = 1; row <= 24; ++row) {
    std::string expected = kBlankRow;
    if (row == 2) expected = test::Centered("Thank you for using");
    if (row == 4) expected = test::Centered(kTitleText);
    if (row == 12) expected = FromColumn(12, errorLine);
    EXPECT_EQ(Row(row), expected) << "row " << row;
  }
  // The expected cell takes its character from the screen itself, so only the values 14 and 1 are
  // tested here; the loop above has compared the text.
  for (int column = 12; column < 12 + static_cast<int>(errorLine.size()); ++column) {
    EXPECT_EQ(console.screen().At(12, column), (Cell{console.screen().At(12, column).ch, 14, 1})) << column;
  }
  // The cursor stays after the title, as on every exit screen.
  EXPECT_EQ(console.screen().cursorRow(), 4);
  EXPECT_EQ(console.screen().cursorColumn(), test::CenteredColumn(std::string_view(kTitleText).size()) + 39);
  EXPECT_EQ(keys.bells, 1);
  EXPECT_EQ(tree.Read("ERROR.LOG"), ErrorLogEntry(76, "OUTFILE.TRN"));
}

// Memory exhausted in the middle of a scan (std::bad_alloc from wherever it
// came) reaches the trap as error 7: shown, logged with the list as the last
// file opened, the files closed after whole lines.
TEST_F(ErrorTrapTest, MemoryExhaustedDuringTheScanIsErrorSeven) {
  tree.File("bbs.txt",
            "QX1AB  .ZZ.CTRY { TESTVILLE ZZ 99501 }\r\nQX2CD  .ZZ.CTRY { TESTVILLE ZZ 99502 }\r\n");
  keys.Type(
      "bbs.txt\r"
      "out.txt\r"
      "n"
      "y"
      "s"
      "ZZ\r");
  keys.RunOutOfMemory();  // at the keyboard check after the first result
  EXPECT_EQ(RunSteps(program), 1);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(Row(12), FromColumn(12, "Execution Error # 7  Out of memory"));
  EXPECT_EQ(tree.Read("ERROR.LOG"), ErrorLogEntry(7, "BBS.TXT"));
  // Both lines match ZZ, but memory runs out between them: the first is in the file whole, with
  // its line end, and the second is absent.
  EXPECT_EQ(tree.Read("OUT.TXT"), "QX1AB  .ZZ.CTRY { TESTVILLE ZZ 99501 }\r\n");
}

TEST_F(ErrorTrapTest, NumberWithoutTextStillGetsItsLineAndEntry) {
  EXPECT_TRUE(ErrorTrap(program, 15));
  EXPECT_EQ(Row(12), FromColumn(12, "Execution Error # 15  "));
  EXPECT_EQ(tree.Read("ERROR.LOG"),
            "*** Tarnwell *** Execution error # 15\r\n\r\n\r\n" + std::string(66, '-') + "\r\n");
}

// Where file names are case-sensitive, a log opened as ERROR.LOG would become a second file beside
// error.log, hence the check that none exists.
TEST_F(ErrorTrapTest, AddsToAnExistingLogWhateverTheCaseOfItsName) {
  tree.File("error.log", ErrorLogEntry(61, "A.TXT"));
  program.state.lastFileOpened = "B.TXT";
  EXPECT_TRUE(ErrorTrap(program, 25));
  EXPECT_EQ(tree.Read("error.log"), ErrorLogEntry(61, "A.TXT") + ErrorLogEntry(25, "B.TXT"));
  EXPECT_FALSE(std::filesystem::exists(tree.root() / "ERROR.LOG"));
}

TEST_F(ErrorTrapTest, LogThatCannotBeWrittenShowsThatFailureAndEndsWithoutTheExitScreen) {
  tree.Dir("ERROR.LOG");  // opening it for appending is refused
  // The log's own failure, 75, replaces 53 on row 12, and one bell serves for both.
  EXPECT_FALSE(ErrorTrap(program, 53));
  EXPECT_EQ(Row(12), FromColumn(12, "Execution Error # 75  Path/File access error"));
  for (int row : {2, 4, 11, 13}) EXPECT_EQ(Row(row), kBlankRow) << "row " << row;
  EXPECT_EQ(Row(25), test::Centered("status"));
  EXPECT_EQ(keys.bells, 1);
  EXPECT_TRUE(std::filesystem::is_empty(tree.root() / "ERROR.LOG"));
}

TEST_F(ErrorTrapTest, FailureDuringTheScanKeepsTheStatusRowAndWhatWasWritten) {
  tree.File("LIST.TXT", "QX1AB  .ZZ.CTRY { TESTVILLE ZZ 99501 }\r\n");
  program.state.inputFileName = "LIST.TXT";
  program.state.outputFileName = "OUT.TXT";
  program.state.printerSwitch = true;  // PRN.OUT is missing: no such device
  int number = 0;
  try {
    SearchList(program, 'H', "ZZ");
  } catch (const RunError& failure) {
    number = failure.number();
  }
  ASSERT_EQ(number, 68);
  EXPECT_TRUE(ErrorTrap(program, number));
  EXPECT_EQ(Row(12), FromColumn(12, "Execution Error # 68  Device unavailable"));
  EXPECT_EQ(Row(25), test::Centered("Searching for .ZZ. Hit space to stop"));
  // The result reaches the output file before the printer fails, so the trap leaves a complete
  // line there.
  EXPECT_EQ(tree.Read("OUT.TXT"), "QX1AB  .ZZ.CTRY { TESTVILLE ZZ 99501 }\r\n");
  EXPECT_EQ(tree.Read("ERROR.LOG"), ErrorLogEntry(68, "LIST.TXT"));
}

}  // namespace
}  // namespace tarnwell
