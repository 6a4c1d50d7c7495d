/*
 * Prints a KeyEvent for test failures, as a character with its code or as a named key.
 */
#pragma once
// How a failing test shows a key: "'A' (65)", "Ctrl+Left", not its bytes.
#include <array>
#include <ostream>
#include <string_view>

#include "core/key_event.h"

namespace tarnwell {

// It stands in KeyEvent's namespace so that GoogleTest finds it by argument type.
inline void PrintTo(const KeyEvent& key, std::ostream* out) {
  static constexpr std::array<std::string_view, 18> kNames = {
      "None",     "Up",       "Down",      "Left",    "Right",    "Home",     "End",  "Insert",   "Delete",
      "PageUp",   "PageDown", "Ctrl+Left", "Ctrl+Right", "Ctrl+End", "Ctrl+Home", "Function", "Break", "Other"};
  // This guards the count only; the names must also follow the order of NamedKey.
  static_assert(kNames.size() == static_cast<std::size_t>(NamedKey::Other) + 1, "a name for every key");
  if (key.isChar()) {
    *out << "character " << static_cast<int>(key.ch);
    // Code 65 gives "character 65 'A'", code 13 just "character 13".
    if (key.ch >= 0x20 && key.ch < 0x7F) *out << " '" << static_cast<char>(key.ch) << "'";
    return;
  }
  *out << "key " << kNames[static_cast<std::size_t>(key.named)];
}

}  // namespace tarnwell
