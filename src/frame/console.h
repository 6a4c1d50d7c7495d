#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/screen.h"
#include "frame/terminal_device.h"

namespace tarnwell {

// Ctrl+C or Ctrl+Break during a line entry, or Ctrl+C at the notice of a
// terminal too small for the screen: the program prints "*Break*" and ends at
// once, with its files closed.
struct BreakRequest {};

// The screen and keyboard layer every dialogue uses: the screen model plus the
// device that shows it and delivers keys.
class Console {
 public:
  explicit Console(TerminalDevice& device) : device_(device) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  TerminalDevice& device() { return device_; }

  void SetColours(int foreground, int background) { screen_.SetColours(foreground, background); }
  void MoveCursor(int row, int column) { screen_.MoveCursor(row, column); }
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  void PrintZoned(std::string_view text);
  void ClearScreen() { screen_.ClearScreen(); }
  void ClearRow(int row, int width) { screen_.ClearRow(row, width); }
  void CenterLine(std::string_view text, int row);

  // The entry editor, from the cursor; the cursor then goes to column 1 of
  // the next row. Throws BreakRequest on Ctrl+C / Ctrl+Break.
  std::string ReadLine();
  // Waits for one key; a key without a character gives 0. Nothing is shown.
  std::uint8_t ReadKey();
  // The waiting key's character (0 for a key without one), if a key waits;
  // never waits.
  std::optional<std::uint8_t> PollKey();
  // The answer to a single-key question: ReadKey folded to upper case.
  std::uint8_t ReadAnswer();

  void Beep();
  void ErrorTone();
  // Brings the terminal up to date (before the program ends).
  void Show();

 private:
  void RingPendingBells();
  KeyEvent WaitKey();
  // Returns the row of the entry's last character (its first row when empty).
  int DrawEntry(int row, int column, const std::string& line, std::size_t shownLength, std::size_t cursor);

  Screen screen_;
  TerminalDevice& device_;
};

}  // namespace tarnwell
