/*
 * Plays queued keys back in order: WaitKey takes the front key whatever its hold, while TakeKey
 * first uses that hold up, one call at a time.
 */
#include "support/scripted_terminal.h"

#include <new>
#include <utility>

namespace tarnwell::test {

ScriptedTerminal& ScriptedTerminal::Type(std::string_view chars) {
  for (char c : chars) Press(KeyEvent::Char(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(KeyEvent key) {
  // The exchange resets the hold, so HoldForPolls(2).Type("ab") holds back only "a".
  keys_.push_back({key, std::exchange(nextHold_, 0)});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::HoldForPolls(int count) {
  nextHold_ = count;
  return *this;
}

ScriptedTerminal& ScriptedTerminal::RunOutOfMemory() {
  keys_.push_back({KeyEvent::Char(0), std::exchange(nextHold_, 0), true});
  return *this;
}

KeyEvent ScriptedTerminal::Take() {
  const Scripted next = keys_.front();
  keys_.pop_front();
  if (next.outOfMemory) throw std::bad_alloc();
  return next.key;
}

KeyEvent ScriptedTerminal::WaitKey(const Screen&) {
  if (keys_.empty()) throw OutOfKeys{};
  return Take();
}

std::optional<KeyEvent> ScriptedTerminal::TakeKey(const Screen&) {
  ++polls;
  if (keys_.empty()) return std::nullopt;
  // With a hold of 2, two calls return nothing and the third gives the key; keys queued behind it
  // wait as well.
  if (keys_.front().hiddenPolls > 0) {
    --keys_.front().hiddenPolls;
    return std::nullopt;
  }
  return Take();
}

}  // namespace tarnwell::test
