#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/search_kinds.h"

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

// A field cut from a line as a kind's matching cuts it (KindField): a piece
// of the line, perhaps followed by one character that the cutting appends
// (the blank after the route field, the "." after the route's parts).
struct LineField {
  std::string_view body;
  char appended = '\0';  // '\0': nothing appended
};

// The field `kind` looks for its key in; none when the line has no such part.
// The one cutting of the fields: the matching uses it, and so does every
// tool that tells what the searches read in a line. Pure.
std::optional<LineField> FieldOf(SearchKind kind, std::string_view line);

// The part of a prepared key that a line holding a result holds as it is:
// the key less the character its field's cutting appends (the blank after a
// call sign, the "." after the route's last part). The scan looks for it to
// pass over the lines that cannot be results. Pure.
std::string_view Needle(SearchKind kind, std::string_view key);

// A piece of a text: `length` bytes from `offset`.
struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;

  bool operator==(const TextSpan&) const = default;
};

// The part of a result's text (MatchResult::text) that made it one, for
// marking: where the key lies in the field the kind looks at (the call sign,
// the route parts, the state, city or zip word), without the blanks, dots and
// braces the prepared key carries around it. Empty where the key is not
// there. Pure.
TextSpan MatchedPart(SearchKind kind, std::string_view key, std::string_view text);

}  // namespace tarnwell
