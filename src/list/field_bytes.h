#pragma once
#include <string>
#include <string_view>

namespace tarnwell::list {

// What a field may hold that goes into a list line: the one rule for every
// reader of a source and for the writing of the line. A list line is cut up
// at its line end, its braces and its blanks, so no field holds a line end or
// any other control byte (0x00 to 0x1F, 0x7F) or a brace. Bytes from 0x80 on
// are ordinary: Latin-1 letters (the Ü of MÜNCHEN) stay.
enum class FieldShape {
  Word,        // a call sign, an address, a route part, a locator, a zip code: no blank either
  Words,       // a city as a list line holds it: blanks between the words, no tab
  SourceText,  // free text of a source (a QTH, a zip as typed): blanks and tabs, which its reading takes
               // apart
};

// True when a field of `shape` may hold the byte `c`.
bool FieldMayHold(char c, FieldShape shape);

// Why `field` cannot go into a list line as a field of `shape`, said of its
// first byte that cannot ("holds a line end (LF)", "holds \"{\""); empty
// when it can. Pure.
std::string FieldFault(std::string_view field, FieldShape shape);

}  // namespace tarnwell::list
