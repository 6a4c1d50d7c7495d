#pragma once
#include <unistd.h>
#include <memory>
#include <optional>

#include "frame/terminal_device.h"

namespace tarnwell {

// The curses colour number of a text-palette colour 0 to 7 (the palette
// counts blue as 1 and red as 4, curses the other way round).
int CursesColour(int paletteColour);

// The real terminal, through ncursesw: an RAII session that takes the
// terminal over on construction and gives it back, with the last screen left
// readable and the cursor on a fresh line below it, on destruction.
//
// The screen model is drawn at the top left. A terminal smaller than 80x25
// (at the start or after a resize) is first asked to grow to that size, and
// given about 250 ms to do so; one that does not shows a notice instead of
// the screen until it is large enough. Keys typed at the notice are dropped
// with a beep, except Ctrl+C, which throws InterruptRequest. SIGINT arrives as
// the key NamedKey::Break; SIGTERM and SIGHUP (and a terminal that has gone
// away) throw TerminationRequest out of WaitKey and TakeKey.
class NcursesTerminal final : public TerminalDevice {
 public:
  // Throws std::runtime_error when either descriptor is no terminal or the
  // terminal type is unknown.
  explicit NcursesTerminal(int inputFd = STDIN_FILENO, int outputFd = STDOUT_FILENO);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  KeyEvent WaitKey(const Screen& screen) override;
  std::optional<KeyEvent> TakeKey(const Screen& screen) override;
  void Show(const Screen& screen) override;
  void Bell() override;
  void ErrorTone() override;

 private:
  class Session;
  std::unique_ptr<Session> session_;
};

}  // namespace tarnwell
