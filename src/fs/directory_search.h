#pragma once
#include <string>
#include <string_view>

namespace tarnwell {

// Thrown by SearchDirectory for a name that no file could have.
struct MalformedName {};

// The bare name, folded to upper case, of the first ordinary file that `name`
// finds, or "" when none matches or its directory does not exist.
//
// The directory part resolves case-insensitively (see path_resolution.h). The
// last part may hold wildcards: "*" stands for any run of characters, dots
// included, and may be empty; "?" stands for exactly one character. Without
// wildcards it matches the one name that equals it case-insensitively; an empty
// last part (the name ends in a separator) matches every file. Ordinary files
// are regular files, symbolic links followed, whose names do not begin with
// "."; they are tried in byte order of their names. In directory parts "*" and
// "?" are plain characters.
//
// Throws MalformedName when the name holds a character below code 32, the
// double quote or one of + , : ; < = > [ ] |. There are no drives, so every
// colon is malformed.
std::string SearchDirectory(std::string_view name);

// Whether `name` (the last part of a typed name) matches `pattern` by the rules
// above.
bool MatchesWildcards(std::string_view pattern, std::string_view name);

}  // namespace tarnwell
