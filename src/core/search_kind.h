#pragma once
#include <array>
#include <string_view>

namespace tarnwell {

// The internal kind of a search, made from the menu letter and the typed key.
enum class SearchKind {
  Route,        // "R": the line begins with the call sign
  RoutePrefix,  // "R*": the line begins with the given start of a call sign
  HRoute,       // "H": whole parts of the H-route
  Grid,         // "G": a grid part, whole or by its beginning
  City,         // "C": the location group begins with the city
  State,        // "S": the state as a word of the location group
  Zip,          // "Z": the zip code as a word, whole or by its beginning
};

/// How each internal kind is written and named.
struct SearchKindNames {
  SearchKind kind;
  std::string_view text;       // as the program writes it: "R", "R*", ...
  std::string_view titleWord;  // in a print job's title: "route prefix"
};

inline constexpr std::array<SearchKindNames, 7> kSearchKindNames{{
    {SearchKind::Route, "R", "route"},
    {SearchKind::RoutePrefix, "R*", "route prefix"},
    {SearchKind::HRoute, "H", "h-route"},
    {SearchKind::Grid, "G", "grid"},
    {SearchKind::City, "C", "city"},
    {SearchKind::State, "S", "state"},
    {SearchKind::Zip, "Z", "zip"},
}};

constexpr const SearchKindNames& NamesOf(SearchKind kind) {
  for (const SearchKindNames& names : kSearchKindNames) {
    if (names.kind == kind) return names;
  }
  return kSearchKindNames.front();
}

// The kind's short name as the program writes it: "R", "R*", "H", "G", "C", "S", "Z".
constexpr std::string_view SearchKindText(SearchKind kind) { return NamesOf(kind).text; }

}  // namespace tarnwell
