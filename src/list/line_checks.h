#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwell::list {

// Ways in which a list line is read by the searches otherwise than its
// keeper would think.
enum class FindingKind {
  RouteOnlyStart,    // begins with a digit or punctuation
  RouteOnlyEnd,      // ends with "."
  NoRoute,           // no run that begins with "." after a blank
  NoLocation,        // no "{"
  LocationNoBlank,   // "{" not followed by a blank
  LocationUnclosed,  // "{" without a later "}"
  CallInRoute,       // the call sign stands in its own route
  NoCountry,         // no country or continent part
  OldForm,           // US, NA, EU, AS
  OtherRoute,        // the call sign on an earlier line with another route
  RepeatedLine,      // the call sign on an earlier line with the same route
  LineEnd,           // a line end unlike that of most lines
};

struct Finding {
  FindingKind kind;
  std::string message;
};

// A list line as the searches cut it: the call sign (first word after
// trimming) and the route (the first blank-free run after a blank that
// begins with "."), without the line end.
struct LineFields {
  std::string_view call;
  std::string_view route;
};
LineFields CutLine(std::string_view line);

// True for the lines that are not checked: empty after trimming, or a
// comment (";" first).
bool IsCommentOrBlank(std::string_view line);

// The findings on one line by itself, in the order of the kinds above
// (those about other lines and line ends aside). Pure.
std::vector<Finding> CheckLine(std::string_view line);

// Remembers the first line of each call sign with its route, to report the
// same call sign on a later line.
class DuplicateCalls {
 public:
  // A finding when `call` was on an earlier line; remembers it otherwise.
  std::vector<Finding> See(std::string_view call, std::string_view route, std::size_t lineNumber);

 private:
  struct First {
    std::size_t line;
    std::string route;
  };
  std::unordered_map<std::string, First> first_;
};

}  // namespace tarnwell::list
