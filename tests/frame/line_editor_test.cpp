/*
 * Feeds key events straight into a LineEditor, with no console or screen, and checks what they
 * leave behind: the line, the cursor, the insert mode and the effect that Apply returns. The table
 * test covers the resulting text; the tests after it cover state that the text alone does not
 * show. An editor keeps its line, cursor and mode from one key to the next, so the order of the
 * keys matters throughout.
 */
#include "frame/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwell {
namespace {

constexpr KeyEvent K(NamedKey k) { return KeyEvent::Named(k); }
// The cast keeps codes above 127 positive where char is signed: '\x81' becomes 129.
constexpr KeyEvent C(char c) { return KeyEvent::Char(static_cast<std::uint8_t>(c)); }

std::vector<KeyEvent> Chars(const std::string& s) {
  std::vector<KeyEvent> keys;
  for (char c : s) keys.push_back(C(c));
  return keys;
}

// The keys come in groups so that a row can mix typed text with single keys; the groups are
// applied one after the other.
struct Case {
  const char* name;
  std::vector<std::vector<KeyEvent>> keys;
  std::string line;
};

// Effects are dropped here, so a key that is refused shows only as an unchanged line.
std::string Edit(const Case& c, LineEditor& editor) {
  for (const auto& group : c.keys)
    for (KeyEvent k : group) editor.Apply(k);
  return editor.line();
}

TEST(LineEditor, EditingKeys) {
  const std::vector<Case> cases = {
      {"overwrite after Home", {Chars("ABC"), {K(NamedKey::Home)}, Chars("X")}, "XBC"},
      {"insert after Home", {Chars("ABC"), {K(NamedKey::Home), K(NamedKey::Insert)}, Chars("X")}, "XABC"},
      {"Escape deletes the line", {Chars("ABC"), {C(27)}, Chars("D")}, "D"},
      {"Right on an empty line adds a blank", {{K(NamedKey::Right)}}, " "},
      {"Backspace 8 and 127", {Chars("ABCD"), {C(8), C(127)}}, "AB"},
      {"Backspace at the start does nothing", {{C(8)}, Chars("A")}, "A"},
      {"Delete under the cursor",
       {Chars("ABC"), {K(NamedKey::Left), K(NamedKey::Left), K(NamedKey::Delete)}},
       "AC"},
      {"Delete at the end does nothing", {Chars("AB"), {K(NamedKey::Delete)}}, "AB"},
      {"Ctrl+End deletes to the end",
       {Chars("ABCD"), {K(NamedKey::Home), K(NamedKey::Right), K(NamedKey::CtrlEnd)}},
       "A"},
      {"Ctrl+E is Ctrl+End", {Chars("ABCD"), {K(NamedKey::Home), C(5)}}, ""},
      {"Ctrl+U is Escape", {Chars("ABC"), {C(21)}}, ""},
      {"Ctrl+K is Home", {Chars("ABC"), {C(11)}, Chars("Z")}, "ZBC"},
      {"Ctrl+N is End", {Chars("ABC"), {C(11), C(14)}, Chars("Z")}, "ABCZ"},
      {"Ctrl+R is Insert", {Chars("ABC"), {C(11), C(18)}, Chars("Z")}, "ZABC"},
      {"Ctrl+] is Left, Ctrl+\\ is Right", {Chars("ABC"), {C(29), C(29), C(28)}, Chars("Z")}, "ABZ"},
      {"Left at the start stays", {Chars("A"), {K(NamedKey::Left), K(NamedKey::Left)}, Chars("B")}, "B"},
      {"Tab from position 3 enters 5 blanks", {Chars("ABC"), {C(9)}, Chars("D")}, "ABC     D"},
      {"Tab in insert mode inserts",
       {Chars("AB"), {K(NamedKey::Home), K(NamedKey::Insert), C(9)}},
       "        AB"},
      {"Up, Down, Ctrl+Home, Ctrl+G, Ctrl+L change nothing",
       {Chars("AB"), {K(NamedKey::Up), K(NamedKey::Down), K(NamedKey::CtrlHome), C(7), C(12)}},
       "AB"},
      {"function keys are ignored", {Chars("AB"), {K(NamedKey::Function)}}, "AB"},
      {"control characters without a role are entered", {{C(1), C(20)}}, std::string("\x01\x14")},
      {"8-bit characters are entered", {{C('\x81')}}, "\x81"},
  };
  for (const Case& c : cases) {
    // A new editor for each row, as insert mode or leftover text would carry over into the next.
    LineEditor editor;
    EXPECT_EQ(Edit(c, editor), c.line) << c.name;
  }
}

TEST(LineEditor, ModeSwitches) {
  // Moves and Escape switch insert mode off; Backspace, Delete, Tab leave it.
  for (KeyEvent off : {K(NamedKey::Left), K(NamedKey::Right), K(NamedKey::Home), K(NamedKey::End),
                       K(NamedKey::CtrlLeft), K(NamedKey::CtrlRight), K(NamedKey::CtrlEnd), C(27), C(10)}) {
    // On an empty line Left and Home have nowhere to go, yet they must still switch the mode off.
    LineEditor e;
    e.Apply(K(NamedKey::Insert));
    e.Apply(off);
    EXPECT_FALSE(e.insertMode());
  }
  for (KeyEvent keep : {C(8), K(NamedKey::Delete), C(9)}) {
    LineEditor e;
    e.Apply(K(NamedKey::Insert));
    e.Apply(keep);
    EXPECT_TRUE(e.insertMode());
  }
}

TEST(LineEditor, WordMoves) {
  LineEditor e;
  // The words start at 0, 3 and 7, as the dot separates words just like the blanks do; the cursor
  // ends up at 9.
  for (KeyEvent k : Chars("AB.CD  EF")) e.Apply(k);
  e.Apply(K(NamedKey::CtrlLeft));
  EXPECT_EQ(e.cursor(), 7u);
  e.Apply(K(NamedKey::CtrlLeft));
  EXPECT_EQ(e.cursor(), 3u);
  e.Apply(C(2));  // Ctrl+B
  EXPECT_EQ(e.cursor(), 0u);
  e.Apply(K(NamedKey::CtrlLeft));
  EXPECT_EQ(e.cursor(), 0u);
  e.Apply(K(NamedKey::CtrlRight));
  EXPECT_EQ(e.cursor(), 3u);
  // Steps to 4, the D of CD, so that the next move has to leave the rest of that word first.
  e.Apply(K(NamedKey::Right));
  e.Apply(C(6));  // Ctrl+F from inside a word
  EXPECT_EQ(e.cursor(), 7u);
  e.Apply(K(NamedKey::CtrlRight));
  EXPECT_EQ(e.cursor(), 9u);
}

TEST(LineEditor, LengthLimitOf255) {
  LineEditor e;
  for (int i = 0; i < 255; ++i) ASSERT_EQ(e.Apply(C('x')), LineEditor::Effect::Changed);
  EXPECT_EQ(e.Apply(C('y')), LineEditor::Effect::Beep);
  // Right at the end of the line would add a blank, so the limit applies to it too.
  EXPECT_EQ(e.Apply(K(NamedKey::Right)), LineEditor::Effect::Beep);
  EXPECT_EQ(e.line(), std::string(255, 'x'));
  // Overwriting inside a full line is fine; a Tab that would grow it is not.
  e.Apply(K(NamedKey::Home));
  EXPECT_EQ(e.Apply(C('a')), LineEditor::Effect::Changed);
  e.Apply(K(NamedKey::End));
  // From position 254 the next tab stop is 256, one past the limit.
  e.Apply(K(NamedKey::Left));
  EXPECT_EQ(e.Apply(C(9)), LineEditor::Effect::Beep);
  EXPECT_EQ(e.line().size(), 255u);
}

TEST(LineEditor, EnterAndBreak) {
  LineEditor e;
  e.Apply(C('A'));
  e.Apply(K(NamedKey::Home));
  // Enter with the cursor at the start still gives the whole line, not just the part before the
  // cursor.
  EXPECT_EQ(e.Apply(C(13)), LineEditor::Effect::Done);
  EXPECT_EQ(e.line(), "A");
  EXPECT_EQ(e.Apply(C(3)), LineEditor::Effect::Break);
  EXPECT_EQ(e.Apply(K(NamedKey::Break)), LineEditor::Effect::Break);
}

}  // namespace
}  // namespace tarnwell
