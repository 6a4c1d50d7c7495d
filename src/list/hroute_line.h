#pragma once
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// True when the line has the shape of a learned-routes line: a status
// letter (V, P or #), one blank and an address with a ".".
bool LooksLikeHroute(std::string_view line);

// Reads one line of a learned-routes file (HROUTE.SYS): "V CALL.ROUTE",
// "P CALL.ROUTE" (a route that is never replaced) or "# CALL.ROUTE" (a
// deleted route, dropped). Blank lines are skipped; an address that
// FieldFault refuses is a fault. No date. Pure.
Parsed ParseHrouteLine(std::string_view line);

}  // namespace tarnwell::list
