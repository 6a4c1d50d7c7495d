/*
 * Plays scripted keys into a Console and checks the returned text, the screen and the number of
 * bells. The script must be complete before the read that uses it, and a line ends with its
 * carriage return. Columns count from 1, so text at column 20 starts at index 19.
 */
#include "frame/console.h"
#include "core/ascii_fold.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"

namespace tarnwell {
namespace {

using test::ScriptedTerminal;

TEST(ReadLine, EchoesFromTheCursorAndEndsTheLine) {
  ScriptedTerminal keys;
  keys.Type("abc").Press(KeyEvent::Named(NamedKey::Home)).Type("X\r");
  Console console(keys);
  console.MoveCursor(12, 20);
  EXPECT_EQ(console.ReadLine(), "Xbc");
  EXPECT_EQ(console.screen().RowText(12).substr(19, 4), "Xbc ");
  EXPECT_EQ(console.screen().cursorRow(), 13);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST(ReadLine, BlanksWhatAShorterLineNoLongerCovers) {
  ScriptedTerminal keys;
  // The hex escape stops before z, which is no hex digit, so the keys are code 27 and then z.
  keys.Type("abcdef\x1bz\r");
  Console console(keys);
  console.MoveCursor(20, 20);
  EXPECT_EQ(console.ReadLine(), "z");
  EXPECT_EQ(console.screen().RowText(20).substr(19, 7), "z      ");
}

TEST(ReadLine, LongEntryContinuesOnTheNextRow) {
  ScriptedTerminal keys;
  keys.Type(std::string(70, 'q') + "\r");
  Console console(keys);
  console.MoveCursor(13, 20);
  EXPECT_EQ(console.ReadLine().size(), 70u);
  // Columns 20 to 80 hold 61 characters, so 9 of the 70 continue on row 14.
  EXPECT_EQ(console.screen().RowText(13).substr(19), std::string(61, 'q'));
  EXPECT_EQ(console.screen().RowText(14).substr(0, 10), std::string(9, 'q') + " ");
  EXPECT_EQ(console.screen().cursorRow(), 15);
}

TEST(ReadLine, EntryEndingInColumn80EndsOnTheNextRow) {
  ScriptedTerminal keys;
  // 61 characters fill the row exactly, and the line end must not skip a second row.
  keys.Type(std::string(61, 'q') + "\r");
  Console console(keys);
  console.MoveCursor(12, 20);
  console.ReadLine();
  EXPECT_EQ(console.screen().cursorRow(), 13);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
}

TEST(ReadLine, RefusalsRingTheBellAndBreakThrows) {
  ScriptedTerminal keys;
  // Up and code 7 ring once each; code 3 then leaves ReadLine by exception, so no carriage return
  // follows.
  keys.Press(KeyEvent::Named(NamedKey::Up)).Type("\x07\x03");
  Console console(keys);
  EXPECT_THROW(console.ReadLine(), BreakRequest);
  EXPECT_EQ(keys.bells, 2);
}

TEST(ReadKey, NamedKeysGiveZero) {
  ScriptedTerminal keys;
  keys.Press(KeyEvent::Named(NamedKey::Left)).Type("ab");
  Console console(keys);
  EXPECT_EQ(console.ReadKey(), 0);
  EXPECT_EQ(console.ReadKey(), 'a');  // as typed: only answers are folded
  EXPECT_EQ(console.PollKey(), std::optional<std::uint8_t>('b'));
  EXPECT_EQ(console.PollKey(), std::nullopt);
}

TEST(PrintText, BellCharacterRingsTheDevice) {
  ScriptedTerminal keys;
  Console console(keys);
  console.PrintLine("a\ab");
  EXPECT_EQ(keys.bells, 1);
}

}  // namespace
}  // namespace tarnwell
