#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/search_kinds.h"

namespace tarnwell {

// A search ready to run: the internal kind and the key that the matching rules
// compare against each line. The key carries the "." and blanks that make it
// match whole parts or words only; for RoutePrefix it may be empty.
struct PreparedSearch {
  SearchKind kind;
  std::string key;

  bool operator==(const PreparedSearch&) const = default;
};

// The key rule of each kind of search is declared with the table of kinds
// (core/search_kinds.h).

// Turns the menu letter (R, S, C, G, Z or H) and the typed key into a
// prepared search by the letter's rule; no value for any other letter.
std::optional<PreparedSearch> PrepareSearchKey(char kindLetter, std::string_view typedKey);

}  // namespace tarnwell
