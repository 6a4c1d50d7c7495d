#pragma once
#include <string>
#include <string_view>

namespace tarnwell {

// The name without its directory: the text after the last "\" or "/", or the
// whole name when it holds neither.
std::string BareName(std::string_view name);

// True when the directory search finds a file and the name it finds is the
// bare name itself, so a name with wildcards or a trailing separator does not
// count as existing. Passes MalformedName on from the search.
bool NameExists(std::string_view name);

}  // namespace tarnwell
