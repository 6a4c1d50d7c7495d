#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/match_record.h"
#include "core/search_kinds.h"

namespace tarnwell::list {

// What a search does with a line, as a finding of check tells it.
enum class SearchSays {
  Finds,         // lists the line (the route search: as the route found, or as a mention)
  FindsAsRoute,  // the route search finds it as the route of the call sign, and the scan ends there
  Misses,        // does not list it
  Never,  // lists it for no key: it has no field that the kind looks at, or the line filters keep it out
};

// One thing that a finding says of a search: the search that tarnwell-find's
// option `letter` (R, H, G, S, C or Z) starts, with the key `typed` as a user
// types it (empty for Never), does `says` with the line of the finding, or
// with line `otherLine` of the same list where that is not 0.
struct SearchClaim {
  char letter = '\0';
  std::string typed;
  SearchSays says = SearchSays::Misses;
  std::size_t otherLine = 0;

  bool operator==(const SearchClaim&) const = default;
};

// What the search `letter` gives for `line` with the key `typed`, taken as
// the programs take a typed key (in capital letters, PrepareSearchKey). Asks
// MatchRecord; NotListed for a letter that starts no search.
MatchOutcome Search(char letter, std::string_view typed, std::string_view line);

// True when the searches of `kind` list `line` for no key at all: FieldOf
// cuts no field of the kind from it, or the line filters keep it out.
bool NeverFinds(SearchKind kind, std::string_view line);

// True when the line filters that every search result but a route found must
// pass let `line` through, as MatchRecord tells it.
bool PassesLineFilters(std::string_view line);

// True when `claim` holds for `line` (the line it is about). Pure.
bool Holds(const SearchClaim& claim, std::string_view line);

}  // namespace tarnwell::list
