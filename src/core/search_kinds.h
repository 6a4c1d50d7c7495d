#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace tarnwell {

struct PreparedSearch;

// The key rule of each kind the user asks for: the typed key (upper case,
// blanks at either end kept) made into what the matching rules compare
// (prepare_search_key.cpp). Pure.
PreparedSearch PrepareRouteKey(std::string_view typedKey);
PreparedSearch PrepareStateKey(std::string_view typedKey);
PreparedSearch PrepareCityKey(std::string_view typedKey);
PreparedSearch PrepareGridKey(std::string_view typedKey);
PreparedSearch PrepareZipKey(std::string_view typedKey);
PreparedSearch PrepareHRouteKey(std::string_view typedKey);

// The part of a line a kind looks for its key in (match_record.cpp cuts it).
enum class KindField {
  Route,        // the line from its start, a blank appended
  HRouteParts,  // from the line's first "." to the next blank, "." appended
  GridParts,    // from the first blank followed by "." to the next blank, "." appended
  Location,     // the location group, from two characters after its "{"
};

// How a kind judges the field it cut.
enum class KindRule {
  RouteOrPart,    // a field that begins with the key is the route found, else as Part
  Beginning,      // the field begins with the key; no other test
  Part,           // the field holds the key, and the line passes the line filters
  PartAtItsStart, // as Part, and the field begins with the key
};

// The one table of the kinds of search. Each row:
//   the internal kind; its short name as the program writes it; its word in a
//   print job's title; the field and the rule of its matching;
//   and for a kind the user asks for by itself (letter not 0): its menu
//   letter, also tarnwell-find's short option; its word in the menu line; the
//   key entry's question and status-row hint; whether the entry warns of grid
//   wildcards; tarnwell-find's long option and its line of --help; its key rule.
// A row whose letter is 0 is made by another kind's key rule (a route key
// ending in * is a route prefix). The rows of asked-for kinds stand in the
// menu's order. A new kind is a row here, its key rule in
// prepare_search_key.cpp, and its tests; the menu, tarnwell-find's options and
// help, and the checks of the completion and the manual page follow the table.
#define TARNWELL_SEARCH_KINDS(X)                                                                         \
  X(Route, "R", "route", KindField::Route, KindRule::RouteOrPart, 'R', "<R>oute",                        \
    "Enter the BBS you want to search the H-Route for", "A single wildcard may be used as in W1*", false, \
    "--route", "call sign: exact, or its beginning when KEY ends in *", PrepareRouteKey)                 \
  X(RoutePrefix, "R*", "route prefix", KindField::Route, KindRule::Beginning, '\0', "", "", "", false, "", \
    "", nullptr)                                                                                         \
  X(State, "S", "state", KindField::Location, KindRule::Part, 'S', "<S>tate",                            \
    "Enter the State you wish to search for", "", false, "--state",                                      \
    "state, the first two characters of KEY", PrepareStateKey)                                            \
  X(City, "C", "city", KindField::Location, KindRule::PartAtItsStart, 'C', "<C>ity",                     \
    "Enter the City you wish to search for", "", false, "--city", "city, or the beginning of its name",  \
    PrepareCityKey)                                                                                      \
  X(Grid, "G", "grid", KindField::GridParts, KindRule::Part, 'G', "<G>rid",                              \
    "Enter the grid square you wish to search for", "A single wildcard may be used as in FN23* or F*",   \
    true, "--grid", "grid square; a final * matches its beginning", PrepareGridKey)                      \
  X(Zip, "Z", "zip", KindField::Location, KindRule::Part, 'Z', "<Z>ipcode",                              \
    "Enter the Zipcode you wish to search for", "A single wildcard may be used as in 123*, 12* or 1*",   \
    false, "--zip", "zip code; * or # after the first character matches its beginning", PrepareZipKey)   \
  X(HRoute, "H", "h-route", KindField::HRouteParts, KindRule::Part, 'H', "<H>-route",                    \
    "Enter the part of the H-route you wish to search for", "", false, "--hroute",                       \
    "one or more whole parts of the H-route", PrepareHRouteKey)

// The internal kind of a search, made from the menu letter and the typed key.
enum class SearchKind {
#define TARNWELL_SEARCH_KIND_NAME(name, ...) name,
  TARNWELL_SEARCH_KINDS(TARNWELL_SEARCH_KIND_NAME)
#undef TARNWELL_SEARCH_KIND_NAME
};

// One row of the table.
struct SearchKindRow {
  SearchKind kind{};
  std::string_view text;       // "R", "R*", ...
  std::string_view titleWord;  // "route prefix"
  KindField field{};
  KindRule rule{};
  char letter = '\0';           // the menu letter, also the short option (-R); 0: not asked for
  std::string_view menuWord;    // in the menu line: "<R>oute"
  std::string_view prompt;      // the key entry's question
  std::string_view hint;        // the key entry's status row; empty: none
  bool gridWarning = false;     // the key entry warns of grid wildcards
  std::string_view optionName;  // tarnwell-find's long option
  std::string_view optionHelp;  // its line in tarnwell-find --help
  PreparedSearch (*prepare)(std::string_view typedKey) = nullptr;
};

// Every row, in the order of SearchKind.
inline constexpr SearchKindRow kSearchKindRows[] = {
#define TARNWELL_SEARCH_KIND_ROW(name, text, title, field, rule, letter, menu, prompt, hint, grid, option, help, \
                                 prepare)                                                                     \
  {SearchKind::name, text, title, field, rule, letter, menu, prompt, hint, grid, option, help, prepare},
    TARNWELL_SEARCH_KINDS(TARNWELL_SEARCH_KIND_ROW)
#undef TARNWELL_SEARCH_KIND_ROW
};

constexpr const SearchKindRow& RowOf(SearchKind kind) { return kSearchKindRows[static_cast<std::size_t>(kind)]; }

// The kind's short name as the program writes it: "R", "R*", "H", "G", "C", "S", "Z".
constexpr std::string_view SearchKindText(SearchKind kind) { return RowOf(kind).text; }

namespace search_kinds_detail {
constexpr std::size_t CountAskedFor() {
  std::size_t count = 0;
  for (const SearchKindRow& row : kSearchKindRows) count += row.letter != '\0' ? 1 : 0;
  return count;
}
}  // namespace search_kinds_detail

// The kinds the user asks for, in the menu's order. Every place that offers,
// names or starts a search reads these rows.
inline constexpr std::array<SearchKindRow, search_kinds_detail::CountAskedFor()> kSearchKinds = [] {
  std::array<SearchKindRow, search_kinds_detail::CountAskedFor()> rows{};
  std::size_t next = 0;
  for (const SearchKindRow& row : kSearchKindRows) {
    if (row.letter != '\0') rows[next++] = row;
  }
  return rows;
}();

/// The row of a menu letter; none for any other key.
constexpr const SearchKindRow* FindSearchKind(char letter) {
  for (const SearchKindRow& row : kSearchKinds) {
    if (row.letter == letter) return &row;
  }
  return nullptr;
}

// No two asked-for kinds share a letter or an option.
static_assert([] {
  for (std::size_t i = 0; i < kSearchKinds.size(); ++i) {
    for (std::size_t j = i + 1; j < kSearchKinds.size(); ++j) {
      if (kSearchKinds[i].letter == kSearchKinds[j].letter) return false;
      if (kSearchKinds[i].optionName == kSearchKinds[j].optionName) return false;
    }
    if (kSearchKinds[i].optionName.empty()) return false;
  }
  return true;
}());

}  // namespace tarnwell
