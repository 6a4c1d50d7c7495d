/*
 * Checks the parts of the curses terminal that can be tested without a real one. Palette numbers
 * must map to curses colours, and the constructor must throw when its descriptors are no terminal.
 */
#include "term/ncurses_terminal.h"

#include <curses.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tarnwell {
namespace {

TEST(NcursesTerminalTest, PaletteColoursInCursesNumbering) {
  // The two numberings swap blue and red: palette 1 is curses 4, and palette 4 is curses 1.
  EXPECT_EQ(CursesColour(0), COLOR_BLACK);
  EXPECT_EQ(CursesColour(1), COLOR_BLUE);
  EXPECT_EQ(CursesColour(2), COLOR_GREEN);
  EXPECT_EQ(CursesColour(3), COLOR_CYAN);
  EXPECT_EQ(CursesColour(4), COLOR_RED);
  EXPECT_EQ(CursesColour(5), COLOR_MAGENTA);
  EXPECT_EQ(CursesColour(6), COLOR_YELLOW);  // brown
  EXPECT_EQ(CursesColour(7), COLOR_WHITE);   // light grey
  EXPECT_EQ(CursesColour(14), COLOR_YELLOW);  // bright colours share the base colour
  EXPECT_EQ(CursesColour(9), COLOR_BLUE);
}

TEST(NcursesTerminalTest, RefusesWhatIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  try {
    NcursesTerminal terminal(fds[0], fds[1]);
    ADD_FAILURE() << "a pipe was taken for a terminal";
  } catch (const std::runtime_error& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("terminal"), std::string::npos);
  }
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace tarnwell
