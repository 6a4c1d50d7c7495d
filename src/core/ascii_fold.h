#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwell {

// The program's one letter-case rule, for typed text, answers and file names
// alike: a to z become A to Z; every other byte stays as it is.
constexpr char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr std::uint8_t FoldUpper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

inline std::string FoldUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldUpper(c);
  return out;
}

}  // namespace tarnwell
