#pragma once
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/key_event.h"

namespace tarnwell {

// Turns what ncursesw reads into key events: typed characters (already
// decoded from the locale's multibyte form), ncurses key codes, and escape
// sequences the terminal description did not name.
class KeyDecoder {
 public:
  // Gives a meaning to a key code that is assigned at run time (an extended
  // terminfo capability, or a sequence registered with define_key). Bound
  // codes take precedence over the fixed ncurses codes.
  void Bind(int code, NamedKey key);

  // An ncurses key code (KEY_RESIZE excluded: that is no key press).
  KeyEvent DecodeKeyCode(int code) const;

  // A typed character: control codes as themselves (DEL and BS both as the
  // Backspace character 8), others as their code page 437 byte; nothing when
  // the character has no place in the code page.
  static std::optional<KeyEvent> DecodeChar(char32_t ch);

 private:
  std::vector<std::pair<int, NamedKey>> bound_;
};

// What follows ESC in a key sequence ("[1;5D", "OP", "[3~"): whether it is
// complete, and which key it stands for (Other for any it does not know,
// complete or not).
bool EscapeSequenceComplete(std::string_view tail);
KeyEvent DecodeEscapeSequence(std::string_view tail);

// Sequences (without their ESC) that common terminals send for the editing
// keys and that some terminfo entries do not list; the device registers those
// its terminal lacks.
std::span<const std::string_view> CommonKeySequences();

}  // namespace tarnwell
