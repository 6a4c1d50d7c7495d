#pragma once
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

// The kind's short name as the program writes it: "R", "R*", "H", "G", "C", "S", "Z".
constexpr std::string_view SearchKindText(SearchKind kind) {
  switch (kind) {
    case SearchKind::Route:
      return "R";
    case SearchKind::RoutePrefix:
      return "R*";
    case SearchKind::HRoute:
      return "H";
    case SearchKind::Grid:
      return "G";
    case SearchKind::City:
      return "C";
    case SearchKind::State:
      return "S";
    case SearchKind::Zip:
      return "Z";
  }
  return "";
}

}  // namespace tarnwell
