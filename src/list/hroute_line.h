#pragma once
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// True when the line has the shape of a learned-routes line: a status
// letter (V, P or #), one blank and an address with a ".", or a call sign,
// a blank and a route that begins with ".".
bool LooksLikeHroute(std::string_view line);

// Reads one line of a learned-routes file: FBB's HROUTE.SYS, "V CALL.ROUTE",
// "P CALL.ROUTE" (a route that is never replaced) or "# CALL.ROUTE" (a
// deleted route, dropped), and the lists of that kind that other programs
// read, "P CALL .ROUTE". Blank lines are skipped; a line of another shape,
// and an address that FieldFault refuses, are faults that say what is wrong.
// No date. Pure.
Parsed ParseHrouteLine(std::string_view line);

}  // namespace tarnwell::list
