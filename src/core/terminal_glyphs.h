#pragma once
#include <string>
#include <string_view>

namespace tarnwell {

// What to do with CR and LF bytes.
enum class LineEndBytes {
  AsGlyphs,  // a line's text: every byte is shown
  Kept,      // whole lines with their line ends, as a file on a terminal gets them
};

// Bytes as a terminal should show them: every byte becomes the code page 437
// glyph it stands for, in UTF-8, so that control characters and escape
// sequences in a list never reach the terminal as such.
std::string TerminalGlyphs(std::string_view bytes, LineEndBytes lineEnds = LineEndBytes::AsGlyphs);

}  // namespace tarnwell
