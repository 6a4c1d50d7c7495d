/*
 * Judges fields byte by byte and puts the first byte that may not stand there into words for a
 * report.
 */
#include "list/field_bytes.h"

#include <cstdio>

namespace tarnwell::list {

bool FieldMayHold(char c, FieldShape shape) {
  // Where char is signed, bytes from 0x80 on are negative and would fail the 0x20 test without
  // this cast.
  const auto code = static_cast<unsigned char>(c);
  // Blank and tab come first because the general rule below would let a blank into a Word and
  // refuse a tab in SourceText.
  if (c == ' ') return shape != FieldShape::Word;
  if (c == '\t') return shape == FieldShape::SourceText;
  return code >= 0x20 && code != 0x7F && c != '{' && c != '}';
}

std::string FieldFault(std::string_view field, FieldShape shape) {
  for (const char c : field) {
    if (FieldMayHold(c, shape)) continue;
    switch (c) {
      case '\r': return "holds a line end (CR)";
      case '\n': return "holds a line end (LF)";
      case '\t': return "holds a tab";
      case ' ': return "holds a blank";
      case '{': return "holds \"{\"";
      case '}': return "holds \"}\"";
      default: break;
    }
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
    return std::string("holds the control byte ") + code;
  }
  return {};
}

}  // namespace tarnwell::list
