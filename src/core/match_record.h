#pragma once
#include <string_view>

#include "core/search_kind.h"

namespace tarnwell {

enum class MatchOutcome {
  NotListed,   // no result; the text goes to the remaining-records file
  Listed,      // a result; the scan goes on
  RouteFound,  // the exact route at the start of the line; the scan ends
};

struct MatchResult {
  MatchOutcome outcome;
  // The line as read, or that line trimmed of blanks: always a view of it.
  std::string_view text;

  bool operator==(const MatchResult&) const = default;
};

// Judges one line of the list (without its line end) for a prepared kind and
// key. Pure: the same arguments always give the same result.
MatchResult MatchRecord(SearchKind kind, std::string_view key, std::string_view line);

}  // namespace tarnwell
