#pragma once
#include <optional>

#include "core/key_event.h"

namespace tarnwell {

class Screen;

// The outside world of the console, as the dialogue sees it: where the screen
// model is shown and where key presses come from. The program's own terminal
// (term/) draws through ncursesw; tests script it.
// SIGTERM and SIGHUP throw TerminationRequest out of WaitKey and TakeKey;
// SIGINT arrives as the key NamedKey::Break, which a line entry takes as
// Ctrl+Break and a single-key question as an end request.
class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;

  // Shows `screen` as it is now and waits for one key press.
  virtual KeyEvent WaitKey(const Screen& screen) = 0;
  // Returns a waiting key press, or nothing; never waits. The device may
  // bring the terminal up to date with `screen` here, at a bounded rate.
  virtual std::optional<KeyEvent> TakeKey(const Screen& screen) = 0;
  // Brings the terminal fully up to date with `screen` (before the end).
  virtual void Show(const Screen& screen) = 0;
  // The console bell.
  virtual void Bell() = 0;
  // A 2000 Hz tone of about 55 ms, or the bell where no tone can be made.
  virtual void ErrorTone() = 0;
};

// Thrown out of WaitKey / TakeKey when Ctrl+C is typed while the terminal is
// too small to show the screen: the program ends as after Ctrl+C in a line
// entry, whatever step was waiting behind the notice.
struct InterruptRequest {};

}  // namespace tarnwell
