#pragma once
#include <string>
#include <string_view>

namespace tarnwell {

// A line of the list as a terminal should show it: every byte becomes the
// code page 437 glyph it stands for, in UTF-8, so that control characters and
// escape sequences in a list never reach the terminal as such.
std::string TerminalGlyphs(std::string_view bytes);

}  // namespace tarnwell
