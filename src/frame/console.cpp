#include "frame/console.h"

#include <csignal>

#include "core/ascii_fold.h"
#include "frame/line_editor.h"
#include "io/signal_watch.h"

namespace tarnwell {

void Console::RingPendingBells() {
  for (int n = screen_.TakeBells(); n > 0; --n) device_.Bell();
}

void Console::PrintText(std::string_view text) {
  screen_.PrintText(text);
  RingPendingBells();
}

void Console::PrintLine(std::string_view text) {
  screen_.PrintLine(text);
  RingPendingBells();
}

void Console::PrintZoned(std::string_view text) {
  screen_.PrintZoned(text);
  RingPendingBells();
}

void Console::CenterLine(std::string_view text, int row) {
  screen_.CenterLine(text, row);
  RingPendingBells();
}

void Console::Beep() { device_.Bell(); }
void Console::ErrorTone() { device_.ErrorTone(); }
void Console::Show() { device_.Show(screen_); }

KeyEvent Console::WaitKey() {
  RingPendingBells();
  try {
    return device_.WaitKey(screen_);
  } catch (const InterruptRequest&) {
    // Ctrl+C at the too-small notice: the end of Ctrl+C in an entry.
    throw BreakRequest{};
  }
}

std::uint8_t Console::ReadKey() {
  const KeyEvent key = WaitKey();
  // An interrupt outside a line entry ends the program like a termination signal.
  if (key.named == NamedKey::Break) throw TerminationRequest{SIGINT};
  return key.ch;
}

std::uint8_t Console::ReadAnswer() {
  const std::uint8_t key = ReadKey();
  return FoldUpper(key);
}

std::optional<std::uint8_t> Console::PollKey() {
  RingPendingBells();
  std::optional<KeyEvent> key;
  try {
    key = device_.TakeKey(screen_);
  } catch (const InterruptRequest&) {
    throw BreakRequest{};
  }
  if (!key) return std::nullopt;
  if (key->named == NamedKey::Break) throw TerminationRequest{SIGINT};
  return key->ch;
}

// Shows the entry from its start cell, continuing on the next rows, blanks
// over what a longer earlier state left, and puts the cursor on the edit point.
int Console::DrawEntry(int row, int column, const std::string& line, std::size_t shownLength,
                       std::size_t cursor) {
  screen_.MoveCursor(row, column);
  int cursorRow = row;
  int cursorColumn = column;
  int lastRow = row;
  const std::size_t total = std::max(shownLength, line.size());
  for (std::size_t i = 0; i <= total; ++i) {
    if (screen_.cursorColumn() > Screen::kColumns) {
      if (screen_.cursorRow() >= Screen::kScrollRows) break;  // never scroll while editing
      screen_.MoveCursor(screen_.cursorRow() + 1, 1);
    }
    if (i == cursor) {
      cursorRow = screen_.cursorRow();
      cursorColumn = screen_.cursorColumn();
    }
    if (i == total) break;
    screen_.PutGlyph(i < line.size() ? static_cast<std::uint8_t>(line[i]) : ' ');
    if (i < line.size()) lastRow = screen_.cursorRow();
  }
  screen_.MoveCursor(cursorRow, cursorColumn);
  return lastRow;
}

std::string Console::ReadLine() {
  const int row = screen_.cursorRow();
  const int column = std::min(screen_.cursorColumn(), Screen::kColumns);
  LineEditor editor;
  std::size_t shown = 0;
  for (;;) {
    switch (editor.Apply(WaitKey())) {
      case LineEditor::Effect::Changed:
        DrawEntry(row, column, editor.line(), shown, editor.cursor());
        shown = editor.line().size();
        break;
      case LineEditor::Effect::Beep: device_.Bell(); break;
      case LineEditor::Effect::Ignored: break;
      case LineEditor::Effect::Break: throw BreakRequest{};
      case LineEditor::Effect::Done: {
        // The line ends on the row of its last character, even when that
        // character filled column 80.
        const int lastRow = DrawEntry(row, column, editor.line(), shown, editor.line().size());
        screen_.MoveCursor(lastRow, 1);
        screen_.EndLine();
        return editor.line();
      }
    }
  }
}

}  // namespace tarnwell
