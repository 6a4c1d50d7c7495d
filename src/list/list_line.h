#pragma once
#include <string>
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// The list line of an entry, without its line end:
//   CALL  .GRID.ROUTE { CITY ST ZIP }
// The grid, where known, is the first part of the route. ST is the entry's
// own state or else the route's (StateOf). The location group is written
// only when a city or a zip code is known; a state alone makes none; without
// a city it begins with two blanks ("{  FL 32118 }", "{  34000 }"), where the
// state and zip searches find its words. A field that FieldFault refuses is
// left out (the call sign loses the bytes it refuses): no line holds a line
// end, a control byte or a stray brace.
std::string FormatListLine(const Entry& entry);

// Reads a line of our own list format (call sign, blanks, the route from its
// first ".", then perhaps a location group). Blank lines and comments (";"
// first) are skipped; a line without a route is a fault. A first route part
// that is a locator becomes the grid; a "." at the end of the route and parts
// that repeat the call go. In the location group a last word with a digit in
// it is the zip code, a two-letter word before it (or last) the state when a
// city stands before that, and the rest the city. A call sign or route that
// FieldFault refuses makes the line a fault; a location group that it
// refuses is left out and named in `faults`. No date. Pure.
Parsed ParseListLine(std::string_view line);

}  // namespace tarnwell::list
