#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwell {

// One character cell: an 8-bit character and the colours it was written with
// (16-colour text palette; backgrounds are kept modulo 8, as the text screen
// shows them).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80 by 25 text screen: rows 1 to 24 scroll, row 25 is a status row that
// never scrolls and that ClearScreen leaves alone. Pure model, no I/O; a
// terminal device draws it.
class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;
  static constexpr int kZoneWidth = 14;

  Screen();

  void SetColours(int foreground, int background);
  void MoveCursor(int row, int column);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  void PrintZoned(std::string_view text);
  void ClearScreen();
  void ClearRow(int row, int width);
  void CenterLine(std::string_view text, int row);
  // Ends the line: column 1 of the next row, scrolling rows 1 to 24 from row
  // 24 or 25.
  void EndLine();
  // Writes one character as a glyph at the cursor, without any control action
  // (used for the echo of a line entry).
  void PutGlyph(std::uint8_t ch);

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  int cursorRow() const { return row_; }
  // 81 when the cursor stands past the end of its row.
  int cursorColumn() const { return column_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  // The characters of a row, all 80 of them.
  std::string RowText(int row) const;
  // Bells rung by printing code 7 since the last call.
  int TakeBells();
  // Grows with every change; lets a device skip redraws of an unchanged model.
  std::uint64_t version() const { return version_; }

 private:
  // Rows 1 to 24 lie in a ring that starts at `top_`, so that scrolling
  // (once per result line of a search) moves no cells; row 25 stays last.
  int Index(int row, int column) const {
    int stored = row - 1;
    if (row <= kScrollRows) {
      stored += top_;
      if (stored >= kScrollRows) stored -= kScrollRows;
    }
    return stored * kColumns + (column - 1);
  }
  void Put(std::uint8_t ch);
  void PrintChar(std::uint8_t ch);
  void MoveWithin(std::uint8_t code);
  void Scroll();
  void BlankRow(int row);

  std::array<Cell, kRows * kColumns> cells_{};
  int top_ = 0;  // where row 1 is stored
  int row_ = 1;
  int column_ = 1;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  int bells_ = 0;
  std::uint64_t version_ = 0;
};

// Column at which CenterLine starts a text of `length` characters (after the
// cut to 78): 40 minus half the length, halves rounded to the even neighbour.
int CenterColumn(std::size_t length);

}  // namespace tarnwell
