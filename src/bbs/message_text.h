#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwell::bbs {

// Blanks and tabs off both ends; a view of `text`.
std::string_view TrimSpace(std::string_view text);

// Text from a request (a key, a call sign as written) made fit to stand in a
// message's title or body, or in the log: every control byte (below 32, and
// 127) becomes "?", so that no CR, LF, Ctrl-Z or escape sequence that a user
// sent reaches FBB or a terminal raw; 8-bit bytes stay, as FBB passes them.
// Longer than `limit` bytes, it is cut and ends with "...". Pure.
std::string ShownText(std::string_view text, std::size_t limit);

// A line of a list as it goes into a message body: as it is, except that a
// control byte becomes "?" and a line that begins with "/" gets a blank in
// front, so that no line of a list can end the message ("/EX") early. Pure.
std::string BodyLine(std::string_view line);

}  // namespace tarnwell::bbs
