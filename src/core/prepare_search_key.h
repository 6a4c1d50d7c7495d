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

// The key rule of each kind of search: the typed key (upper case, blanks at
// either end kept) made into what the matching rules compare. Pure.
PreparedSearch PrepareRouteKey(std::string_view typedKey);
PreparedSearch PrepareStateKey(std::string_view typedKey);
PreparedSearch PrepareCityKey(std::string_view typedKey);
PreparedSearch PrepareGridKey(std::string_view typedKey);
PreparedSearch PrepareZipKey(std::string_view typedKey);
PreparedSearch PrepareHRouteKey(std::string_view typedKey);

// Turns the menu letter (R, S, C, G, Z or H) and the typed key into a
// prepared search by the letter's rule; no value for any other letter.
std::optional<PreparedSearch> PrepareSearchKey(char kindLetter, std::string_view typedKey);

}  // namespace tarnwell
