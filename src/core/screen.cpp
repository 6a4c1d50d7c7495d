#include "core/screen.h"

#include <algorithm>
#include <utility>

namespace tarnwell {

Screen::Screen() = default;

void Screen::SetColours(int foreground, int background) {
  fg_ = static_cast<std::uint8_t>(foreground & 15);
  bg_ = static_cast<std::uint8_t>(background % 8);
}

void Screen::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  ++version_;
}

void Screen::BlankRow(int row) { std::fill_n(&cells_[Index(row, 1)], kColumns, Cell{' ', fg_, bg_}); }

void Screen::Scroll() {
  top_ = (top_ + 1) % kScrollRows;
  BlankRow(kScrollRows);
}

void Screen::EndLine() {
  if (row_ >= kScrollRows) {
    Scroll();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
  column_ = 1;
  ++version_;
}

void Screen::Put(std::uint8_t ch) {
  if (column_ > kColumns) EndLine();
  cells_[Index(row_, column_)] = Cell{ch, fg_, bg_};
  ++column_;
  ++version_;
}

void Screen::PutGlyph(std::uint8_t ch) { Put(ch); }

void Screen::PrintChar(std::uint8_t ch) {
  switch (ch) {
    case 7: ++bells_; return;
    case 9:
      do Put(' ');
      while ((column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13: EndLine(); return;
    case 11: MoveCursor(1, 1); return;
    case 12: ClearScreen(); return;
    case 28:
    case 29:
    case 30:
    case 31: MoveWithin(ch); return;
    default: Put(ch);
  }
}

// Codes 28 to 31 move the cursor right, left, up and down, but never out of
// the scrolling area: a list's bytes must not reach the status row. At an
// edge the cursor stays; on row 25 (a centred status text) only the moves
// along the row act.
void Screen::MoveWithin(std::uint8_t code) {
  switch (code) {
    case 28:
      if (column_ < kColumns) ++column_;
      break;
    case 29:
      if (column_ > 1) column_ = std::min(column_, kColumns) - 1;
      break;
    case 30:
      if (row_ > 1 && row_ <= kScrollRows) --row_;
      break;
    default:
      if (row_ < kScrollRows) ++row_;
      break;
  }
  ++version_;
}

namespace {

// The codes PrintChar acts on rather than showing them.
constexpr bool IsControlCode(std::uint8_t ch) {
  return ch == 7 || (ch >= 9 && ch <= 13) || (ch >= 28 && ch <= 31);
}

}  // namespace

void Screen::PrintText(std::string_view text) {
  const int room = kColumns - column_ + 1;
  if (static_cast<long>(text.size()) > room && column_ != 1) EndLine();
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (IsControlCode(*p) || column_ > kColumns) {
      PrintChar(*p++);
      continue;
    }
    // A run of shown characters within the cursor's row, as Put would write
    // them one by one (a search prints a result line per call).
    Cell* cells = &cells_[Index(row_, 1)];
    while (p < end && column_ <= kColumns && !IsControlCode(*p)) cells[column_++ - 1] = Cell{*p++, fg_, bg_};
    ++version_;
  }
}

void Screen::PrintLine(std::string_view text) {
  PrintText(text);
  EndLine();
}

void Screen::PrintZoned(std::string_view text) {
  PrintText(text);
  const int c = column_ - 1;
  const int target = column_ + kZoneWidth - (c % kZoneWidth);
  if (target >= 71) {
    EndLine();
    return;
  }
  while (column_ < target) Put(' ');
}

void Screen::ClearScreen() {
  for (int r = 1; r <= kScrollRows; ++r) BlankRow(r);
  row_ = 1;
  column_ = 1;
  ++version_;
}

void Screen::ClearRow(int row, int width) {
  MoveCursor(row, 1);
  const int n = std::clamp(width, 0, kColumns);
  for (int c = 1; c <= n; ++c) cells_[Index(row, c)] = Cell{' ', fg_, bg_};
  column_ = n + 1;
  ++version_;
}

int CenterColumn(std::size_t length) {
  const long len = static_cast<long>(std::min<std::size_t>(length, 78));
  if (len % 2 == 0) return static_cast<int>(40 - len / 2);
  const long k = len / 2;
  return static_cast<int>(k % 2 == 0 ? 40 - k : 39 - k);
}

void Screen::CenterLine(std::string_view text, int row) {
  if (text.size() > 78) text = text.substr(0, 78);
  ClearRow(row, 79);
  MoveCursor(row, CenterColumn(text.size()));
  // The cut text always fits before column 80, so nothing wraps or scrolls.
  for (char c : text) PrintChar(static_cast<std::uint8_t>(c));
}

std::string Screen::RowText(int row) const {
  std::string out;
  out.reserve(kColumns);
  for (int c = 1; c <= kColumns; ++c) out.push_back(static_cast<char>(At(row, c).ch));
  return out;
}

int Screen::TakeBells() { return std::exchange(bells_, 0); }

}  // namespace tarnwell
