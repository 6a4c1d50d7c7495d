#pragma once
#include <string>
#include <string_view>

#include "core/search_kinds.h"

namespace tarnwell {

// How a search's print job is listed by the spooler: the program, the kind
// of search and the key as typed, e.g. "tarnwell state ZZ" or
// "tarnwell-find route prefix QX1*".
std::string PrintJobTitle(std::string_view program, SearchKind kind, std::string_view typedKey);

}  // namespace tarnwell
