#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/search_kind.h"

namespace tarnwell {

// A search ready to run: the internal kind and the key that the matching rules
// compare against each line. The key carries the "." and blanks that make it
// match whole parts or words only; for RoutePrefix it may be empty.
struct PreparedSearch {
  SearchKind kind;
  std::string key;

  bool operator==(const PreparedSearch&) const = default;
};

// Turns the menu letter (only its first character counts: H, G, C, S, Z or R)
// and the typed key (upper case, blanks at either end kept) into a prepared
// search; no value for any other letter. Pure.
std::optional<PreparedSearch> PrepareSearchKey(std::string_view kindLetter, std::string_view typedKey);

}  // namespace tarnwell
