#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "list/search_claims.h"

namespace tarnwell::list {

// Ways in which a list line is read by the searches otherwise than its
// keeper would think. Each finding that tells what a search does with the
// line says so in its claims, which MatchRecord decided.
enum class FindingKind {
  ByteOrderMark,     // EF BB BF before the call sign, which the searches take for part of it
  RouteOnlyStart,    // begins with a digit or punctuation: the line filters keep it out
  RouteOnlyEnd,      // ends with ".": the line filters keep it out
  CallMissed,        // the route search for the call sign misses the line
  NoRoute,           // no route after the call sign
  PartsMissed,       // the H-route search misses parts of the route
  GridMissed,        // the grid search misses the locator, or never finds the line (no blank followed by ".")
  NoLocation,        // no "{"
  LocationUnclosed,  // "{" without a later "}"
  LocationNoBlank,   // "{" not followed by a blank: the city search misses the city's first letter
  StateNotTwoLetters,  // a state such as NSW, which the state search (two letters) cannot find
  WordMissed,          // the state, city or zip search misses its word of the location group
  CallInRoute,         // the call sign stands in its own route
  NoCountry,           // no country or continent part
  ContinentNotLast,    // a continent with parts after it (.FRL.EURO.NLD)
  UnusualForm,         // US, NA, AS where most BBSs write USA, NOAM, ASIA
  OtherRoute,          // the call sign on an earlier line with another route
  RepeatedLine,        // the call sign on an earlier line with the same route
};

struct Finding {
  FindingKind kind;
  std::string message;
  // What the message says of the searches, as they do it; empty for a
  // finding that says nothing of them.
  std::vector<SearchClaim> claims{};
};

// A list line as its keeper means it (MeantLine): the call sign (its first
// word, a byte-order mark before it aside) and the route (the word after it
// when that holds a "."), without the line end; nothing for a comment or a
// blank line.
struct LineFields {
  std::string_view call;
  std::string_view route;
};
LineFields CutLine(std::string_view line);

// True for the lines that are not checked: empty after trimming, or a
// comment (";" first).
bool IsCommentOrBlank(std::string_view line);

// The findings on one line by itself, in the order of the kinds above
// (those about other lines aside). A line that is a comment once its
// byte-order mark is taken away has only that finding. Pure.
std::vector<Finding> CheckLine(std::string_view line);

// The findings of the line filters alone (RouteOnlyStart, RouteOnlyEnd): for
// a line that only a route search finds, what check says of it. The import
// tells the same of each line it writes. Pure.
std::vector<Finding> LineFilterFindings(std::string_view line);

// Remembers the first line of each call sign with its route, to report the
// same call sign on a later line.
class DuplicateCalls {
 public:
  // A finding when the call sign of `line` was on an earlier line;
  // remembers it otherwise. Comments and blank lines are passed over.
  std::vector<Finding> See(std::string_view line, std::size_t lineNumber);

 private:
  struct First {
    std::size_t line;
    std::string route;
    bool routeFound;  // the route search finds that line as the call's route, and stops there
  };
  std::unordered_map<std::string, First> first_;
};

}  // namespace tarnwell::list
