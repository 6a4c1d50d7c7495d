#pragma once
#include <cstddef>
#include <string>

#include "core/key_event.h"

namespace tarnwell {

// The editing rules of a one-line entry, without any screen: a line of up to
// 255 characters, a cursor position in it and the insert mode.
class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  enum class Effect {
    Changed,  // the line or cursor may have changed; go on
    Beep,     // refused or without a role: sound the bell, line unchanged
    Ignored,  // nothing to do (function keys)
    Done,     // Enter: the line is the result
    Break,    // Ctrl+C or Ctrl+Break
  };

  Effect Apply(KeyEvent key);

  const std::string& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insert_; }

 private:
  Effect Type(const std::string& chars);
  void WordLeft();
  void WordRight();

  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

}  // namespace tarnwell
