#pragma once
#include <cstdint>

namespace tarnwell {

// Keys without a character, as the keyboard decoder names them.
enum class NamedKey : std::uint8_t {
  None,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  CtrlLeft,
  CtrlRight,
  CtrlEnd,
  CtrlHome,
  Function,  // F1 to F12 and their shifted / Ctrl forms
  Break,     // Ctrl+Break; an interrupt signal during a line entry arrives as this
  Other,     // any other key without a character
};

// One key press: either a character (codes 1 to 255, already translated to the
// program's 8-bit code page) or a named key.
struct KeyEvent {
  std::uint8_t ch = 0;  // 0 for a named key
  NamedKey named = NamedKey::None;

  static constexpr KeyEvent Char(std::uint8_t c) { return KeyEvent{c, NamedKey::None}; }
  static constexpr KeyEvent Named(NamedKey k) { return KeyEvent{0, k}; }
  constexpr bool isChar() const { return named == NamedKey::None; }
  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace tarnwell
