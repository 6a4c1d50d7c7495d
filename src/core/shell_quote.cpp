/*
 * Turns a name into one shell word that shows no control or malformed bytes. ShellQuoted walks the
 * name once, putting shown characters inside '...' and runs of other bytes inside $'...'; the
 * pieces touch, so the shell joins them. ShownUtf8Length sorts the bytes from 0x80 up, and
 * AppendEscape spells those not shown.
 */
#include "core/shell_quote.h"

#include <cstdint>

namespace tarnwell {
namespace {

// Length of the UTF-8 character at the start of `rest` when it is a
// well-formed one that a terminal shows (U+00A0 and up), else 0.
std::size_t ShownUtf8Length(std::string_view rest) {
  // `rest` must not be empty: its first byte is read before any length check.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(rest[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (rest.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // E0 82 A9 decodes to 0xA9, which fits two bytes, so it is overlong; C2 85 gives 0x85, a control
  // code below 0xA0.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF || code < 0xA0) return 0;
  return length;
}

void AppendEscape(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  // Three octal digits, high bits first: 0x1B becomes \033.
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string ShellQuoted(std::string_view name) {
  std::string out = "'";
  bool open = true;  // inside '...'
  std::size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    std::size_t length = 1;
    bool shown = byte >= 0x20 && byte < 0x7F;
    if (byte >= 0x80) {
      length = ShownUtf8Length(name.substr(i));
      shown = length > 0;
      if (!shown) length = 1;
    }
    if (shown) {
      if (!open) out += '\'';
      open = true;
      if (byte == '\'') {
        // No escape works inside '...', so the quote closes, \' follows and it reopens: it's
        // becomes 'it'\''s'.
        out += "'\\''";
      } else {
        out.append(name.substr(i, length));
      }
      i += length;
      continue;
    }
    if (open) out += '\'';
    open = false;
    out += "$'";
    // Takes at least one byte, since name[i] has just failed this same test.
    for (; i < name.size(); ++i) {
      const auto next = static_cast<std::uint8_t>(name[i]);
      const bool plain = next >= 0x20 && next < 0x7F;
      if (plain || (next >= 0x80 && ShownUtf8Length(name.substr(i)) > 0)) break;
      AppendEscape(out, next);
    }
    out += '\'';
  }
  // An empty name leaves here as ''.
  if (open) out += '\'';
  return out;
}

}  // namespace tarnwell
