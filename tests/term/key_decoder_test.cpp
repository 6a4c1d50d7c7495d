/*
 * Checks how terminal input becomes key events, by the three ways a key can arrive: a typed
 * character, an ncurses key code, or the text that follows an Escape. Most tests walk a table of
 * inputs and expected keys and print the input when a case fails. The rest cover codes bound at
 * run time, the point where an escape sequence counts as complete, and the list of common
 * sequences, which has to agree with both the completeness check and the decoder.
 */
#include "term/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "support/key_event_print.h"

namespace tarnwell {
namespace {

// Takes an int so that the tables can mix character literals and byte values; the cast keeps the
// low 8 bits, so c belongs in 0 to 255.
KeyEvent Char(int c) { return KeyEvent::Char(static_cast<std::uint8_t>(c)); }
KeyEvent Named(NamedKey k) { return KeyEvent::Named(k); }

// Beyond ASCII the expected bytes are those of code page 437. A character without a place there,
// such as the euro sign, gives no key at all, which differs from NUL: that gives the named key
// Other.
TEST(KeyDecoderTest, TypedCharacters) {
  const struct {
    char32_t typed;
    std::optional<KeyEvent> key;
  } cases[] = {
      {U'a', Char('a')},
      {U'~', Char('~')},
      {127, Char(8)},  // Backspace as most terminals send it
      {8, Char(8)},    // and as Ctrl+H
      {13, Char(13)},  // Enter
      {10, Char(10)},  // Ctrl+J stays itself
      {9, Char(9)},
      {3, Char(3)},  // Ctrl+C under raw mode
      {27, Char(27)},
      {28, Char(28)},               // Ctrl+\ is a character too
      {0, Named(NamedKey::Other)},  // Ctrl+Space has no character
      {U'\u00E9', Char(0x82)},
      {U'\u2554', Char(0xC9)},
      {U'\u263A', Char(0x01)},  // a glyph of a control code, typed as a glyph
      {U'\u20AC', std::nullopt},
  };
  for (const auto& c : cases) {
    // The cast makes a failure show the code point as a number, 233 for U+00E9.
    EXPECT_EQ(KeyDecoder::DecodeChar(c.typed), c.key) << static_cast<unsigned>(c.typed);
  }
}

// Several codes share one meaning: Shift+Left is plain Left, Find and Select act as Home and End,
// and the function keys all compare equal because their number is not kept. Backspace and Enter
// come out as the same characters as when typed.
TEST(KeyDecoderTest, NcursesKeyCodes) {
  const struct {
    int code;
    KeyEvent key;
  } cases[] = {
      {KEY_UP, Named(NamedKey::Up)},
      {KEY_DOWN, Named(NamedKey::Down)},
      {KEY_LEFT, Named(NamedKey::Left)},
      {KEY_RIGHT, Named(NamedKey::Right)},
      {KEY_SLEFT, Named(NamedKey::Left)},
      {KEY_HOME, Named(NamedKey::Home)},
      {KEY_END, Named(NamedKey::End)},
      {KEY_FIND, Named(NamedKey::Home)},
      {KEY_SELECT, Named(NamedKey::End)},
      {KEY_IC, Named(NamedKey::Insert)},
      {KEY_DC, Named(NamedKey::Delete)},
      {KEY_PPAGE, Named(NamedKey::PageUp)},
      {KEY_NPAGE, Named(NamedKey::PageDown)},
      {KEY_A1, Named(NamedKey::Home)},
      {KEY_C3, Named(NamedKey::PageDown)},
      {KEY_F(1), Named(NamedKey::Function)},
      {KEY_F(12), Named(NamedKey::Function)},
      {KEY_F(24), Named(NamedKey::Function)},
      {KEY_BACKSPACE, Char(8)},
      {KEY_ENTER, Char(13)},
      {KEY_BTAB, Named(NamedKey::Other)},
      {KEY_B2, Named(NamedKey::Other)},
      {KEY_MAX + 40, Named(NamedKey::Other)},
  };
  // Nothing is bound here, so the last case, a code above KEY_MAX, has no meaning and gives Other.
  const KeyDecoder decoder;
  for (const auto& c : cases) EXPECT_EQ(decoder.DecodeKeyCode(c.code), c.key) << c.code;
}

// ncurses hands out codes above KEY_MAX for extended keys while the program runs, so their meaning
// has to be bound on the decoder object. Binding one code must not affect its neighbour: KEY_MAX +
// 40 still gives Other after KEY_MAX + 39 is bound.
TEST(KeyDecoderTest, RunTimeCodesTakeTheirBoundMeaning) {
  KeyDecoder decoder;
  const int ctrlLeft = KEY_MAX + 39;  // as ncurses might number kLFT5
  const int mine = 0x4000;
  decoder.Bind(ctrlLeft, NamedKey::CtrlLeft);
  decoder.Bind(mine, NamedKey::End);
  decoder.Bind(mine, NamedKey::CtrlEnd);  // bound again: the later meaning holds
  EXPECT_EQ(decoder.DecodeKeyCode(ctrlLeft), Named(NamedKey::CtrlLeft));
  EXPECT_EQ(decoder.DecodeKeyCode(mine), Named(NamedKey::CtrlEnd));
  EXPECT_EQ(decoder.DecodeKeyCode(ctrlLeft + 1), Named(NamedKey::Other));
}

// The tails leave out the Escape itself. In "[1;5D" the letter picks the key and the 5 after the
// semicolon means Ctrl, giving CtrlLeft; in "[1;5~" the first number picks it instead, giving
// CtrlHome. Shift is dropped, as 2 in "[1;2C" shows, while Ctrl+Up has no name of its own and
// gives Other. Keypad keys come back as characters: "Op" is 0 and "Oy", nine letters on, is 9.
TEST(KeyDecoderTest, EscapeSequences) {
  const struct {
    const char* tail;
    KeyEvent key;
  } cases[] = {
      {"[D", Named(NamedKey::Left)},
      {"OD", Named(NamedKey::Left)},
      {"[A", Named(NamedKey::Up)},
      {"[1;2C", Named(NamedKey::Right)},  // Shift
      {"[1;5D", Named(NamedKey::CtrlLeft)},
      {"[1;5C", Named(NamedKey::CtrlRight)},
      {"[1;5H", Named(NamedKey::CtrlHome)},
      {"[1;5F", Named(NamedKey::CtrlEnd)},
      {"[5D", Named(NamedKey::CtrlLeft)},
      {"[5C", Named(NamedKey::CtrlRight)},
      {"O5D", Named(NamedKey::CtrlLeft)},
      {"Od", Named(NamedKey::CtrlLeft)},
      {"Oc", Named(NamedKey::CtrlRight)},
      {"[8^", Named(NamedKey::CtrlEnd)},
      {"[7^", Named(NamedKey::CtrlHome)},
      {"[1;5~", Named(NamedKey::CtrlHome)},
      {"[H", Named(NamedKey::Home)},
      {"[F", Named(NamedKey::End)},
      {"OH", Named(NamedKey::Home)},
      {"OF", Named(NamedKey::End)},
      {"[1~", Named(NamedKey::Home)},
      {"[4~", Named(NamedKey::End)},
      {"[7~", Named(NamedKey::Home)},
      {"[8~", Named(NamedKey::End)},
      {"[2~", Named(NamedKey::Insert)},
      {"[3~", Named(NamedKey::Delete)},
      {"[5~", Named(NamedKey::PageUp)},
      {"[6~", Named(NamedKey::PageDown)},
      {"[2$", Named(NamedKey::Insert)},
      {"[c", Named(NamedKey::Right)},
      {"OP", Named(NamedKey::Function)},
      {"[1;2P", Named(NamedKey::Function)},
      {"[15~", Named(NamedKey::Function)},
      {"[24;5~", Named(NamedKey::Function)},
      {"[[A", Named(NamedKey::Function)},
      {"[11^", Named(NamedKey::Function)},
      {"OM", Char(13)},
      {"Op", Char('0')},
      {"Oy", Char('9')},
      {"Ok", Char('+')},
      // Keys without a role here.
      {"[1;3D", Named(NamedKey::Other)},
      {"[1;5A", Named(NamedKey::Other)},
      {"[3;5~", Named(NamedKey::Other)},
      {"[5^", Named(NamedKey::Other)},
      {"[Z", Named(NamedKey::Other)},
      {"[97;5u", Named(NamedKey::Other)},
      {"[16~", Named(NamedKey::Other)},
      {"[?1;2c", Named(NamedKey::Other)},
      {"[27;5;9~", Named(NamedKey::Other)},
      {"[1;5", Named(NamedKey::Other)},  // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeEscapeSequence(c.tail), c.key) << c.tail;
}

TEST(KeyDecoderTest, WhereASequenceEnds) {
  // Each of these could still grow into a key: "[1;5" needs its final letter, and "[[" needs one
  // more character, as in "[[A".
  for (const char* open : {"[", "[1", "[1;", "[1;5", "O", "O5", "[[", "[?1"}) {
    EXPECT_FALSE(EscapeSequenceComplete(open)) << open;
  }
  for (const char* done : {"[D", "[1;5D", "[3~", "[8^", "[2$", "OP", "[[A", "[97;5u"}) {
    EXPECT_TRUE(EscapeSequenceComplete(done)) << done;
  }
  // Endless parameters are given up on.
  EXPECT_TRUE(EscapeSequenceComplete("[1111111111111111"));
}

TEST(KeyDecoderTest, CommonSequencesAreWholeNamedKeys) {
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(CommonKeySequences().empty());
  for (const std::string_view tail : CommonKeySequences()) {
    EXPECT_TRUE(EscapeSequenceComplete(tail)) << tail;
    // A sequence that stands for a character, such as "OM" for Enter, may not be in this list.
    EXPECT_FALSE(DecodeEscapeSequence(tail).isChar()) << tail;
  }
}

}  // namespace
}  // namespace tarnwell
