#include "frame/line_editor.h"

#include <algorithm>

namespace tarnwell {
namespace {

bool IsWordChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Control characters that the line entry takes as editing keys, for
// terminals that send no sequence for those keys: Ctrl+B and Ctrl+F move a
// word, Ctrl+E clears to the end, Ctrl+K and Ctrl+N go to the start and the
// end, Ctrl+R switches insert and overwrite, Ctrl+\ and Ctrl+] move a character.
NamedKey AliasOf(std::uint8_t ch) {
  switch (ch) {
    case 2: return NamedKey::CtrlLeft;   // Ctrl+B
    case 6: return NamedKey::CtrlRight;  // Ctrl+F
    case 5: return NamedKey::CtrlEnd;    // Ctrl+E
    case 11: return NamedKey::Home;      // Ctrl+K
    case 14: return NamedKey::End;       // Ctrl+N
    case 18: return NamedKey::Insert;    // Ctrl+R
    case 28: return NamedKey::Right;     // Ctrl+\ .
    case 29: return NamedKey::Left;      // Ctrl+]
    default: return NamedKey::None;
  }
}

}  // namespace

LineEditor::Effect LineEditor::Type(const std::string& chars) {
  // Overwrite mode grows the line only by what runs past its end.
  const std::size_t grown =
      insert_ ? line_.size() + chars.size() : std::max(line_.size(), cursor_ + chars.size());
  // Checked before anything changes, so a tab that does not fit is turned down whole and not typed
  // in part.
  if (grown > kMaxLength) return Effect::Beep;
  if (insert_) {
    line_.insert(cursor_, chars);
  } else {
    // With 5 characters and the edit point at 4, a tab's 4 blanks replace 1 character and the line
    // grows to 8.
    line_.replace(cursor_, std::min(chars.size(), line_.size() - cursor_), chars);
  }
  cursor_ += chars.size();
  return Effect::Changed;
}

// Skips separators first, then the word: in "AB, CD" the edit point goes from 6 to 4, then to 0.
void LineEditor::WordLeft() {
  while (cursor_ > 0 && !IsWordChar(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && IsWordChar(line_[cursor_ - 1])) --cursor_;
}

// Goes to the start of the next word, or to the line's end: in "AB, CD" from 0 to 4, then to 6.
void LineEditor::WordRight() {
  while (cursor_ < line_.size() && IsWordChar(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !IsWordChar(line_[cursor_])) ++cursor_;
}

LineEditor::Effect LineEditor::Apply(KeyEvent key) {
  NamedKey named = key.named;
  if (key.isChar()) {
    switch (key.ch) {
      case 13: return Effect::Done;
      case 3: return Effect::Break;
      case 8:
      case 127:
        if (cursor_ == 0) return Effect::Changed;
        line_.erase(--cursor_, 1);
        return Effect::Changed;
      // Blanks up to the next multiple of 8: 5 of them from position 3, a full 8 from position 8.
      // In overwrite mode they replace the characters there.
      case 9: return Type(std::string(8 - cursor_ % 8, ' '));
      case 27:
      case 21:  // Ctrl+U
        line_.clear();
        cursor_ = 0;
        insert_ = false;
        return Effect::Changed;
      case 10:  // Ctrl+J
        insert_ = false;
        return Effect::Changed;
      case 7:   // Ctrl+G
      case 12:  // Ctrl+L
        return Effect::Beep;
      default:
        // An alias leaves this switch and is handled as its named key below; any other character
        // is typed.
        named = AliasOf(key.ch);
        if (named == NamedKey::None) return Type(std::string(1, static_cast<char>(key.ch)));
    }
  }
  switch (named) {
    case NamedKey::Delete:
      if (cursor_ < line_.size()) line_.erase(cursor_, 1);
      return Effect::Changed;
    // Insert mode lasts through typing, Delete and Backspace, but the keys that move the edit
    // point switch it off.
    case NamedKey::Insert: insert_ = !insert_; return Effect::Changed;
    case NamedKey::Left:
      insert_ = false;
      if (cursor_ > 0) --cursor_;
      return Effect::Changed;
    case NamedKey::Right:
      insert_ = false;
      if (cursor_ < line_.size()) {
        ++cursor_;
        return Effect::Changed;
      }
      // At the end of the line, Right types a blank and so lengthens it, or beeps when the line is
      // full.
      return Type(" ");
    case NamedKey::Home:
      insert_ = false;
      cursor_ = 0;
      return Effect::Changed;
    case NamedKey::End:
      insert_ = false;
      cursor_ = line_.size();
      return Effect::Changed;
    case NamedKey::CtrlLeft:
      insert_ = false;
      WordLeft();
      return Effect::Changed;
    case NamedKey::CtrlRight:
      insert_ = false;
      WordRight();
      return Effect::Changed;
    case NamedKey::CtrlEnd:
      insert_ = false;
      line_.erase(cursor_);
      return Effect::Changed;
    case NamedKey::Break: return Effect::Break;
    case NamedKey::Function: return Effect::Ignored;
    default: return Effect::Beep;  // Up, Down, Ctrl+Home and every other key without a role
  }
}

}  // namespace tarnwell
