#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell::list {

// A list line as its keeper means it, read as the import reads our own
// format: the call sign is the first word, the route the word after it when
// that holds a ".", and the location group the text from "{" to the first
// "}" after it. Blanks and tabs part the words. What the searches make of
// the same line is theirs to tell (search_claims.h); check compares the two.
struct MeantLine {
  bool byteOrderMark = false;      // the line begins with EF BB BF, which is not part of the call sign
  std::string_view call;           // as written
  std::string_view route;          // as written; empty for none
  std::vector<std::string> parts;  // the route's parts, upper case, without empty ones
  bool hasGroup = false;           // a "{" with a "}" after it
  std::vector<std::string> words;  // the group's words, upper case
  std::string city;                // the words of the group that are neither state nor zip
  std::string state;               // a two-letter word before the zip, or the route's state (StateOf)
  std::string zip;                 // a last word with a digit in it
};

// The byte-order mark of UTF-8, which some editors put before a file's text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads `line` (without its line end). Pure.
MeantLine ReadMeantLine(std::string_view line);

}  // namespace tarnwell::list
