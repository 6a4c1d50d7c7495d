#pragma once
#include <cstdint>
#include <optional>

namespace tarnwell {

// Code page 437, the program's 8-bit character set, seen through Unicode:
// every byte has a visible glyph (control codes included), so data bytes
// never reach the terminal raw.

// The glyph that shows `byte`; 0 shows as a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The byte whose glyph is `glyph` (a few look-alike characters included), or
// nothing where code page 437 has no such character. Codes below 32 are
// never glyphs of themselves and give nothing.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t glyph);

}  // namespace tarnwell
