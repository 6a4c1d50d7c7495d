#pragma once
#include <deque>
#include <optional>
#include <string_view>

#include "core/screen.h"
#include "frame/terminal_device.h"

namespace tarnwell::test {

// A terminal device for dialogue tests: keys come from a script, bells and
// tones are counted. Running out of keys while the program waits is a test
// failure (thrown), so a wrong dialogue path cannot hang a test.
class ScriptedTerminal : public TerminalDevice {
 public:
  struct OutOfKeys {};

  // Queues characters (each byte one key press).
  ScriptedTerminal& Type(std::string_view chars);
  ScriptedTerminal& Press(KeyEvent key);
  // The next key queued after this is hidden from TakeKey (the scan's
  // keyboard check) for `polls` more calls: it arrives during a scan after
  // that many checks. WaitKey still takes it at once.
  ScriptedTerminal& HoldForPolls(int polls);
  // Where the next key would come, the memory is exhausted: WaitKey or
  // TakeKey throws std::bad_alloc, as any allocation of the step could.
  ScriptedTerminal& RunOutOfMemory();

  KeyEvent WaitKey(const Screen& screen) override;
  std::optional<KeyEvent> TakeKey(const Screen& screen) override;
  void Show(const Screen&) override {}
  void Bell() override { ++bells; }
  void ErrorTone() override { ++tones; }

  bool empty() const { return keys_.empty(); }

  int bells = 0;
  int tones = 0;
  int polls = 0;

 private:
  struct Scripted {
    KeyEvent key;
    int hiddenPolls = 0;
    bool outOfMemory = false;
  };
  KeyEvent Take();
  std::deque<Scripted> keys_;
  int nextHold_ = 0;
};

}  // namespace tarnwell::test
