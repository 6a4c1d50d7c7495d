#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "files/preset_lists.h"
#include "frame/console.h"

namespace tarnwell {

// Reads a file name on `row`: blanks the row, reads from column 20, folds the
// entry to upper case, replaces a preset number by its entry when a list is
// given, and shows the resulting name in the row from column 20. What an empty
// name means is the caller's decision.
std::string EnterFileName(Console& console, int row, const HistoryList* list);

// The tone and "<name> is not a valid Path\File.ext, hit <Enter> <Q>uit" on
// row 23, then one key. True when that key was Q. The row is left as it is:
// each step clears it, or not, in its own way.
bool InvalidNameNoticeSaysQuit(Console& console, std::string_view name);

// Whether the typed `name`, whose directory search found `found`, is to be
// refused beside the existing file `other`: it finds a file with the same bare
// name as `other` does, in whatever directory, or it reaches that very file
// through a link or another spelling. Throws MalformedName from the search.
bool ClashesWith(std::string_view name, const std::string& found, std::string_view other);

// Whether `name` leads to a terminal device (/dev/tty, a pseudo-terminal):
// the list's bytes must never go to a terminal raw, so such a name is refused.
bool NamesTerminal(std::string_view name);

// Whether writing to `name` would replace a file that is already there: the
// directory search finds it under its own bare name, or the name leads to an
// existing file that the search passes over (a dot file, say). Throws
// MalformedName from the search.
bool NamesExistingFile(std::string_view name);

}  // namespace tarnwell
