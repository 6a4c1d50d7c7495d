#include "support/scripted_terminal.h"

#include <utility>

namespace tarnwell::test {

ScriptedTerminal& ScriptedTerminal::Type(std::string_view chars) {
  for (char c : chars) Press(KeyEvent::Char(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(KeyEvent key) {
  keys_.push_back({key, std::exchange(nextHold_, 0)});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::HoldForPolls(int count) {
  nextHold_ = count;
  return *this;
}

KeyEvent ScriptedTerminal::WaitKey(const Screen&) {
  if (keys_.empty()) throw OutOfKeys{};
  const KeyEvent key = keys_.front().key;
  keys_.pop_front();
  return key;
}

std::optional<KeyEvent> ScriptedTerminal::TakeKey(const Screen&) {
  ++polls;
  if (keys_.empty()) return std::nullopt;
  if (keys_.front().hiddenPolls > 0) {
    --keys_.front().hiddenPolls;
    return std::nullopt;
  }
  const KeyEvent key = keys_.front().key;
  keys_.pop_front();
  return key;
}

}  // namespace tarnwell::test
