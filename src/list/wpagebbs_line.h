#pragma once
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// True when the line is an address (with a "."), blanks and a number alone.
bool LooksLikeWpagebbs(std::string_view line);

// Reads one line of a BBS white-pages file of the fixed-width kind
// (wpagebbs): the BBS address padded to 32 characters, a blank and the time
// in seconds since 1970. Blank lines are skipped; an address that FieldFault
// refuses is a fault. Pure.
Parsed ParseWpagebbsLine(std::string_view line);

}  // namespace tarnwell::list
