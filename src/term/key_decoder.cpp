/*
 * Maps terminal input to key events by three routes: ncurses key codes, typed characters, and the
 * text after an ESC. For an escape sequence, the caller adds characters to a tail until
 * EscapeSequenceComplete says stop, then DecodeEscapeSequence picks the CSI or SS3 decoder, and
 * both parse the parameters and try the shared finals before their own. The only state is the
 * table of bound codes in KeyDecoder; everything else depends on its arguments alone. Input that
 * is recognised as a key but has no role becomes Other, so it still counts as a key press.
 */
#include "term/key_decoder.h"

#include <curses.h>

#include <array>
#include <string>

#include "core/cp437.h"

namespace tarnwell {
namespace {

constexpr KeyEvent Named(NamedKey key) { return KeyEvent::Named(key); }

// The Ctrl form of a cursor key, where the editor gives it a meaning.
NamedKey WithCtrl(NamedKey key) {
  switch (key) {
    case NamedKey::Left: return NamedKey::CtrlLeft;
    case NamedKey::Right: return NamedKey::CtrlRight;
    case NamedKey::Home: return NamedKey::CtrlHome;
    case NamedKey::End: return NamedKey::CtrlEnd;
    default: return NamedKey::Other;
  }
}

// Applies an xterm-style modifier parameter (1 none, 2 Shift, 5 Ctrl, ...).
// Shift leaves a cursor key as it is, as a PC keyboard does; combinations
// with Alt or several modifiers are keys without a role.
NamedKey Modified(NamedKey key, int modifier) {
  // An omitted parameter arrives as 0, as in "[1;A", and leaves the key unchanged just as 1 does.
  if (modifier <= 2) return key;
  if (modifier == 5) return WithCtrl(key);
  return NamedKey::Other;
}

// None means that the final belongs to no cursor key, so the caller goes on to other meanings; it
// is not passed on as a key.
NamedKey CursorKey(char final) {
  switch (final) {
    case 'A': return NamedKey::Up;
    case 'B': return NamedKey::Down;
    case 'C': return NamedKey::Right;
    case 'D': return NamedKey::Left;
    case 'H': return NamedKey::Home;
    case 'F': return NamedKey::End;
    default: return NamedKey::None;
  }
}

bool IsFunctionFinal(char final) { return final >= 'P' && final <= 'S'; }

// The key of "ESC [ n ~" (and rxvt's "n ^" / "n $" forms).
NamedKey TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return NamedKey::Home;
    case 4:
    case 8: return NamedKey::End;
    case 2: return NamedKey::Insert;
    case 3: return NamedKey::Delete;
    case 5: return NamedKey::PageUp;
    case 6: return NamedKey::PageDown;
    default: break;
  }
  // The numbering has gaps at 16, 22, 27 and 30, and those fall to Other.
  const bool functionKey = (n >= 11 && n <= 15) || (n >= 17 && n <= 21) || (n >= 23 && n <= 26) || n == 28 ||
                           n == 29 || (n >= 31 && n <= 34);
  return functionKey ? NamedKey::Function : NamedKey::Other;
}

// `count` is 0 for an empty body, otherwise one more than the number of semicolons; a parameter
// left blank stays 0.
struct Parameters {
  std::array<int, 2> value{0, 0};
  int count = 0;
  bool valid = true;
};

// Reads "12;5" from the body of a sequence; anything but digits and ';'
// (private markers such as '?') makes it invalid.
Parameters ParseParameters(std::string_view body) {
  Parameters p;
  if (body.empty()) return p;
  p.count = 1;
  for (const char c : body) {
    if (c == ';') {
      // `count` goes on rising past 2, and the check in the digit branch then keeps the index
      // inside the two-element array.
      if (++p.count > 2) p.valid = false;
    } else if (c >= '0' && c <= '9') {
      if (p.count <= 2) {
        int& v = p.value[static_cast<std::size_t>(p.count - 1)];
        // Digits are dropped once the value has reached 1000, so it can't exceed 9999 and a long
        // run of digits can't overflow.
        if (v < 1000) v = v * 10 + (c - '0');
      }
    } else {
      p.valid = false;
    }
  }
  return p;
}

// The finals that CSI and SS3 sequences share: cursor keys with their
// modifier ("1 ; m X", or the older "m X" with the modifier alone) and the
// function keys.
std::optional<KeyEvent> CursorOrFunctionKey(const Parameters& p, char final) {
  if (const NamedKey cursor = CursorKey(final); cursor != NamedKey::None) {
    // "[1;5D" takes 5 from the second parameter and "[5D" takes it from the first, so both give
    // CtrlLeft; "[D" has none and counts as unmodified.
    const int modifier = p.count >= 2 ? p.value[1] : (p.count == 1 ? p.value[0] : 1);
    return Named(Modified(cursor, modifier));
  }
  if (IsFunctionFinal(final)) return Named(NamedKey::Function);
  return std::nullopt;
}

KeyEvent DecodeCsi(std::string_view body, char final) {
  const Parameters p = ParseParameters(body);
  if (!p.valid) return Named(NamedKey::Other);
  if (const auto key = CursorOrFunctionKey(p, final)) return *key;
  switch (final) {
    case 'a': return Named(NamedKey::Up);  // rxvt Shift+arrows
    case 'b': return Named(NamedKey::Down);
    case 'c': return Named(NamedKey::Right);
    case 'd': return Named(NamedKey::Left);
    case '~':
    case '$':
    case '^': {
      if (p.count == 0) return Named(NamedKey::Other);
      const NamedKey key = TildeKey(p.value[0]);
      // Function keys return before the modifier is applied, because Modified would turn "[11;5~"
      // into Other.
      if (key == NamedKey::Function || key == NamedKey::Other) return Named(key);
      // The '^' final itself means Ctrl, so "[7^" gives CtrlHome, while "[7$" has no second
      // parameter and gives plain Home.
      const int modifier = final == '^' ? 5 : (p.count >= 2 ? p.value[1] : 1);
      return Named(Modified(key, modifier));
    }
    default: return Named(NamedKey::Other);
  }
}

// The keypad in application mode sends "ESC O" and a letter for each key.
std::optional<KeyEvent> KeypadKey(char final) {
  // The letters run in digit order from 'p' for 0, so 'r' gives '2'.
  if (final >= 'p' && final <= 'y') return KeyEvent::Char(static_cast<std::uint8_t>('0' + (final - 'p')));
  switch (final) {
    case 'M': return KeyEvent::Char(13);
    case 'X': return KeyEvent::Char('=');
    case 'j': return KeyEvent::Char('*');
    case 'k': return KeyEvent::Char('+');
    case 'l': return KeyEvent::Char(',');
    case 'm': return KeyEvent::Char('-');
    case 'n': return KeyEvent::Char('.');
    case 'o': return KeyEvent::Char('/');
    default: return std::nullopt;
  }
}

KeyEvent DecodeSs3(std::string_view body, char final) {
  const Parameters p = ParseParameters(body);
  if (!p.valid) return Named(NamedKey::Other);
  if (const auto key = CursorOrFunctionKey(p, final)) return *key;
  switch (final) {
    // The same letters mean plain Right and Left in DecodeCsi, so the two decoders can't share
    // these cases.
    case 'c': return Named(NamedKey::CtrlRight);  // rxvt Ctrl+arrows
    case 'd': return Named(NamedKey::CtrlLeft);
    default: break;
  }
  if (p.count == 0) {
    if (const auto keypad = KeypadKey(final)) return *keypad;
  }
  return Named(NamedKey::Other);
}

// '$' lies below the range of standard finals and needs its own test; '^' and '~' are inside it.
bool IsFinal(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

// A tail this long is reported complete, which ends the caller's reading loop, and is then decoded
// as Other.
constexpr std::size_t kLongestSequence = 16;

// Registration gets each entry's meaning from DecodeEscapeSequence and binds only the named key,
// so a new entry must decode to a named key there.
constexpr std::array<std::string_view, 34> kCommonSequences = {
    "[A",    "[B",    "[C",    "[D",    "OA",  "OB",  "OC",  "OD",   // cursor keys, both modes
    "[H",    "[F",    "OH",    "OF",    "[1~", "[4~", "[7~", "[8~",  // Home and End
    "[2~",   "[3~",   "[5~",   "[6~",                                // Insert, Delete, PageUp, PageDown
    "[1;5D", "[1;5C", "[1;5F", "[1;5H",                              // Ctrl forms, xterm style
    "[5D",   "[5C",   "Od",    "Oc",    "[8^", "[7^",                // older xterm and rxvt
    "[1;5A", "[1;5B", "[11~",  "[[A",                                // no role, but one key each
};

}  // namespace

void KeyDecoder::Bind(int code, NamedKey key) {
  // Binding a code again replaces its meaning, so the table holds one entry per code.
  for (auto& [boundCode, boundKey] : bound_) {
    if (boundCode == code) {
      boundKey = key;
      return;
    }
  }
  bound_.emplace_back(code, key);
}

KeyEvent KeyDecoder::DecodeKeyCode(int code) const {
  // Searched first, so that a binding wins over the function key range and the switch below.
  for (const auto& [boundCode, boundKey] : bound_) {
    if (boundCode == code) return Named(boundKey);
  }
  if (code >= KEY_F0 && code <= KEY_F(63)) return Named(NamedKey::Function);
  switch (code) {
    case KEY_UP:
    case KEY_SR: return Named(NamedKey::Up);
    case KEY_DOWN:
    case KEY_SF: return Named(NamedKey::Down);
    case KEY_LEFT:
    case KEY_SLEFT: return Named(NamedKey::Left);
    case KEY_RIGHT:
    case KEY_SRIGHT: return Named(NamedKey::Right);
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
    case KEY_FIND: return Named(NamedKey::Home);
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
    case KEY_SELECT: return Named(NamedKey::End);
    case KEY_IC:
    case KEY_SIC: return Named(NamedKey::Insert);
    case KEY_DC:
    case KEY_SDC: return Named(NamedKey::Delete);
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3: return Named(NamedKey::PageUp);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3: return Named(NamedKey::PageDown);
    case KEY_BACKSPACE: return KeyEvent::Char(8);
    case KEY_ENTER: return KeyEvent::Char(13);
    default: return Named(NamedKey::Other);
  }
}

std::optional<KeyEvent> KeyDecoder::DecodeChar(char32_t ch) {
  // Must come before the test for codes below 127, which would pass it on as character 0.
  if (ch == 0) return Named(NamedKey::Other);  // Ctrl+Space / Ctrl+@: a key without a character
  if (ch == 127 || ch == 8) return KeyEvent::Char(8);
  if (ch < 127) return KeyEvent::Char(static_cast<std::uint8_t>(ch));
  if (const auto byte = Cp437FromUnicode(ch)) return KeyEvent::Char(*byte);
  return std::nullopt;
}

bool EscapeSequenceComplete(std::string_view tail) {
  if (tail.empty()) return false;
  if (tail.size() >= kLongestSequence) return true;
  if (tail[0] == '[') {
    // '[' is itself in the range of finals, so without this test the introducer alone would pass
    // for a whole sequence.
    if (tail.size() == 1) return false;
    if (tail[1] == '[') return tail.size() >= 3;  // Linux console F1 to F5: "[[A"
    return IsFinal(tail.back());
  }
  if (tail[0] == 'O') return tail.size() >= 2 && IsFinal(tail.back());
  return true;
}

KeyEvent DecodeEscapeSequence(std::string_view tail) {
  if (!EscapeSequenceComplete(tail) || tail.size() >= kLongestSequence) return Named(NamedKey::Other);
  // "[1;5D" splits into the body "1;5" and the final 'D'. A one-character tail makes the length
  // wrap round, which substr cuts to an empty body.
  const std::string_view body = tail.substr(1, tail.size() - 2);
  const char final = tail.back();
  if (tail[0] == '[') {
    if (tail[1] == '[') return Named(final >= 'A' && final <= 'E' ? NamedKey::Function : NamedKey::Other);
    return DecodeCsi(body, final);
  }
  if (tail[0] == 'O') return DecodeSs3(body, final);
  return Named(NamedKey::Other);
}

bool StartsStringSequence(char32_t afterEscape) {
  return afterEscape == U']' || afterEscape == U'P' || afterEscape == U'X' || afterEscape == U'^' ||
         afterEscape == U'_';
}

bool StringSequenceComplete(std::u32string_view tail) {
  constexpr char32_t kBel = 7;
  constexpr char32_t kEightBitTerminator = 0x9C;
  // The tail includes the introducer, which can't also be the terminator.
  if (tail.size() < 2) return false;
  return tail.back() == kBel || tail.back() == kEightBitTerminator || tail.ends_with(U"\x1b\\");
}

std::span<const std::string_view> CommonKeySequences() { return kCommonSequences; }

}  // namespace tarnwell
