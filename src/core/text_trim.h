#pragma once
#include <string_view>

namespace tarnwell {

// Removes blanks (code 32 only, never tabs) from both ends; a view of `text`.
constexpr std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return text.substr(text.size());
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace tarnwell
