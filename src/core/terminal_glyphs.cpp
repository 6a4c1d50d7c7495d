/*
 * Turns each byte, without keeping any state, into the UTF-8 form of its Cp437Glyph; CR and LF
 * pass through unchanged only when the caller asks for it.
 */
#include "core/terminal_glyphs.h"

#include <cstdint>

#include "core/cp437.h"

namespace tarnwell {
namespace {

// The size of the code picks one to four bytes: the lead byte takes the top bits, each later byte
// six more. U+2592 becomes E2 96 92.
void AppendUtf8(std::string& out, char32_t glyph) {
  const auto code = static_cast<std::uint32_t>(glyph);
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::string TerminalGlyphs(std::string_view bytes, LineEndBytes lineEnds) {
  std::string out;
  // Only a lower bound: a glyph from U+0080 on takes more than one byte, so the string may still
  // grow.
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (lineEnds == LineEndBytes::Kept && (c == '\r' || c == '\n')) {
      out.push_back(c);
    } else {
      // char may be signed, so the cast keeps bytes from 128 on as 128 to 255.
      AppendUtf8(out, Cp437Glyph(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

}  // namespace tarnwell
