#pragma once
#include <array>
#include <string_view>

#include "core/prepare_search_key.h"

namespace tarnwell {

/// One kind of search as the user asks for it: by its menu letter in the
/// interactive program, by its option in tarnwell-find. Every place that
/// offers, names or starts a search reads this table; a new kind is a row
/// here, its key rule in prepare_search_key.cpp and its matching rule in
/// match_record.cpp.
struct SearchKindRow {
  char letter;                  // the menu letter, also the short option (-R)
  std::string_view menuWord;    // in the menu line: "<R>oute"
  std::string_view prompt;      // the key entry's question
  std::string_view hint;        // the key entry's status row; empty: none
  bool gridWarning;             // the key entry warns of grid wildcards
  std::string_view optionName;  // tarnwell-find's long option
  std::string_view optionHelp;  // its line in tarnwell-find --help
  PreparedSearch (*prepare)(std::string_view typedKey);
};

inline constexpr std::array<SearchKindRow, 6> kSearchKinds{{
    {'R', "<R>oute", "Enter the BBS you want to search the H-Route for",
     "A single wildcard may be used as in W1*", false, "--route",
     "call sign: exact, or its beginning when KEY ends in *", PrepareRouteKey},
    {'S', "<S>tate", "Enter the State you wish to search for", "", false, "--state",
     "state, the first two characters of KEY", PrepareStateKey},
    {'C', "<C>ity", "Enter the City you wish to search for", "", false, "--city",
     "city, or the beginning of its name", PrepareCityKey},
    {'G', "<G>rid", "Enter the grid square you wish to search for",
     "A single wildcard may be used as in FN23* or F*", true, "--grid",
     "grid square; a final * matches its beginning", PrepareGridKey},
    {'Z', "<Z>ipcode", "Enter the Zipcode you wish to search for",
     "A single wildcard may be used as in 123*, 12* or 1*", false, "--zip",
     "zip code; * or # after the first character matches its beginning", PrepareZipKey},
    {'H', "<H>-route", "Enter the part of the H-route you wish to search for", "", false, "--hroute",
     "one or more whole parts of the H-route", PrepareHRouteKey},
}};

/// The row of a menu letter; none for any other key.
constexpr const SearchKindRow* FindSearchKind(char letter) {
  for (const SearchKindRow& row : kSearchKinds) {
    if (row.letter == letter) return &row;
  }
  return nullptr;
}

}  // namespace tarnwell
