/*
 * Checks the text screen through its visible state: row contents, cursor, colours and counted
 * bells. Rows 1 to 24 scroll, while row 25 is a status row that scrolling and clearing leave
 * alone. Text goes where the cursor stands, so most tests place it first and then read back the
 * cells and the new position. Rows and columns count from 1, and column 81 stands for a full row
 * whose wrap is still to come.
 */
#include "core/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwell {
namespace {

std::string Trimmed(const Screen& s, int row) {
  std::string t = s.RowText(row);
  // A row of blanks gives an empty string: find_last_not_of returns npos, and npos + 1 wraps round
  // to 0.
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

TEST(CenterColumn, FollowsTheColumnTable) {
  // The values agree with half of 80 less the length, a half going to the even number: length 3
  // gives 38.5 and so 38, length 5 gives 37.5 and also 38. Length 80 gives column 1 like 78, the
  // most that CenterLine prints.
  const std::pair<int, int> table[] = {{0, 40},  {1, 40},  {2, 39}, {3, 38}, {5, 38}, {7, 36},
                                       {39, 20}, {44, 18}, {77, 2}, {78, 1}, {80, 1}};
  for (auto [length, column] : table) EXPECT_EQ(CenterColumn(length), column) << length;
}

TEST(CenterLine, CutsTo78AndLeavesColumn80) {
  Screen s;
  s.MoveCursor(3, 80);
  s.PrintText("#");
  s.CenterLine(std::string(80, 'x'), 3);
  EXPECT_EQ(s.RowText(3), std::string(78, 'x') + " #");
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorColumn(), 79);
}

TEST(CenterLine, TitleStartsInColumn20) {
  Screen s;
  s.CenterLine("Tarnwell V2.13B, Corvina search program", 2);
  EXPECT_EQ(s.RowText(2).find('T'), 19u);
}

TEST(Scrolling, StatusRowNeverScrollsAndClearScreenLeavesIt) {
  Screen s;
  s.CenterLine("status", 25);
  s.MoveCursor(24, 1);
  for (int i = 0; i < 30; ++i) s.PrintLine("line " + std::to_string(i));
  EXPECT_EQ(Trimmed(s, 25), std::string(36, ' ') + "status");
  EXPECT_EQ(Trimmed(s, 23), "line 29");
  EXPECT_EQ(Trimmed(s, 24), "");
  EXPECT_EQ(Trimmed(s, 1), "line 7");
  s.ClearScreen();
  EXPECT_EQ(Trimmed(s, 25), std::string(36, ' ') + "status");
  EXPECT_EQ(Trimmed(s, 23), "");
  EXPECT_EQ(s.cursorRow(), 1);
}

TEST(Scrolling, LineEndFromRow25GoesToRow24) {
  Screen s;
  s.MoveCursor(24, 1);
  s.PrintText("keep");
  s.MoveCursor(25, 1);
  // The line end still scrolls rows 1 to 24, which moves "keep" up to row 23.
  s.PrintLine("status");
  EXPECT_EQ(Trimmed(s, 25), "status");
  EXPECT_EQ(Trimmed(s, 23), "keep");
  EXPECT_EQ(s.cursorRow(), 24);
  EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(PrintRules, FitCheckMovesATextThatDoesNotFit) {
  Screen s;
  s.MoveCursor(5, 75);
  s.PrintText("0123456789");
  EXPECT_EQ(Trimmed(s, 6), "0123456789");
  EXPECT_EQ(Trimmed(s, 5), "");
}

TEST(PrintRules, LongTextContinuesRowByRowAndColumn80WrapsLate) {
  Screen s;
  s.MoveCursor(1, 1);
  s.PrintText(std::string(80, 'a'));
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 81);
  s.PrintText("b");  // the fit check moves it; no empty row between
  EXPECT_EQ(Trimmed(s, 2), "b");
  s.MoveCursor(3, 1);
  s.PrintText(std::string(90, 'c'));
  EXPECT_EQ(Trimmed(s, 4), std::string(10, 'c'));
}

TEST(PrintRules, ControlCodes) {
  Screen s;
  s.MoveCursor(2, 3);
  s.PrintText("a\tb");
  EXPECT_EQ(s.RowText(2).substr(0, 10), "  a     b ");
  s.PrintText("\a\x01\x1b");
  EXPECT_EQ(s.TakeBells(), 1);
  EXPECT_EQ(s.At(2, 10).ch, 1);
  EXPECT_EQ(s.At(2, 11).ch, 27);
  // Codes 13 and 10 both start a new row: x stays on row 2, y goes to row 3 and z to row 4.
  s.PrintText("x\ry\nz");
  EXPECT_EQ(Trimmed(s, 3), "y");
  EXPECT_EQ(Trimmed(s, 4), "z");
  s.PrintText("\x0b");
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 1);
  s.PrintText("\x1c\x1c\x1f");
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorColumn(), 3);
  s.PrintText("\x0c");
  EXPECT_EQ(Trimmed(s, 2), "");
}

// Codes 28 to 31 (right, left, up, down) stay inside rows 1 to 24 and
// columns 1 to 80; at an edge the cursor does not move.
TEST(PrintRules, CursorCodesStayInsideTheScrollingArea) {
  struct Case {
    int row, column;
    char code;
    int toRow, toColumn;
  };
  const Case cases[] = {
      {24, 10, '\x1f', 24, 10},
      {23, 10, '\x1f', 24, 10},
      {1, 10, '\x1e', 1, 10},
      {2, 10, '\x1e', 1, 10},
      {5, 1, '\x1d', 5, 1},
      {5, 2, '\x1d', 5, 1},
      {5, 80, '\x1c', 5, 80},
      {5, 79, '\x1c', 5, 80},
      // The status row: no move takes the cursor off it or onto it.
      {25, 10, '\x1e', 25, 10},
      {25, 10, '\x1f', 25, 10},
  };
  for (const Case& c : cases) {
    Screen s;
    s.MoveCursor(c.row, c.column);
    s.PrintText(std::string(1, c.code));
    EXPECT_EQ(std::make_pair(s.cursorRow(), s.cursorColumn()), std::make_pair(c.toRow, c.toColumn))
        << "code " << int(c.code) << " at " << c.row << "," << c.column;
  }
  // Past the end of row 24, right and down leave the next glyph to wrap as usual.
  Screen s;
  s.MoveCursor(24, 1);
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  // The wrap before b scrolls the full row up to row 23.
  s.PrintText(std::string(80, 'a') +
              "\x1c\x1f"
              "b");
  EXPECT_EQ(s.RowText(23), std::string(80, 'a'));
  EXPECT_EQ(Trimmed(s, 24), "b");
}

TEST(PrintRules, ListBytesOnRow24NeverWriteOnTheStatusRow) {
  Screen s;
  s.CenterLine("<A>nother <Q>uit", 25);
  const std::string status = s.RowText(25);
  s.MoveCursor(24, 1);
  // Code 31 does nothing on row 24, so CD follows AB directly; code 28 three times leaves the
  // three blanks before EF.
  s.PrintLine(
      "AB\x1f\x1f"
      "CD\x1c\x1c\x1c"
      "EF");
  EXPECT_EQ(s.RowText(25), status);
  EXPECT_EQ(Trimmed(s, 23), "ABCD   EF");
}

TEST(PrintZoned, MovesToZoneStartsAndEndsTheRowBeforeColumn71) {
  struct Case {
    int length;
    int column;
  };
  // Zones are 14 columns wide. After 13 characters the cursor is in column 14 and moves to 15;
  // after 14 it is already in 15 and goes on to 29.
  for (Case c : {Case{9, 15}, Case{14, 29}, Case{0, 15}, Case{13, 15}}) {
    Screen s;
    s.MoveCursor(6, 1);
    s.PrintZoned(std::string(c.length, 'n'));
    EXPECT_EQ(s.cursorColumn(), c.column) << c.length;
    EXPECT_EQ(s.cursorRow(), 6);
  }
  Screen s;
  s.MoveCursor(6, 1);
  for (int i = 0; i < 5; ++i) s.PrintZoned("[1] NAME");
  EXPECT_EQ(s.cursorRow(), 7);
  EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(ClearRow, BlanksWidthColumnsInCurrentColours) {
  Screen s;
  s.MoveCursor(23, 1);
  s.PrintText(std::string(80, 'z'));
  s.SetColours(14, 9);
  s.ClearRow(23, 77);
  EXPECT_EQ(s.RowText(23), std::string(77, ' ') + "zzz");
  // Background 9 reads back as 1, that is 9 less 8, while foreground 14 is kept.
  EXPECT_EQ(s.At(23, 1).bg, 1);
  EXPECT_EQ(s.At(23, 1).fg, 14);
  EXPECT_EQ(s.cursorColumn(), 78);
}

}  // namespace
}  // namespace tarnwell
