#pragma once
#include <cstdint>
#include <initializer_list>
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

// What the output and remaining-records steps make of a name typed for a file
// to be written.
enum class TypedName {
  Empty,      // Enter alone
  Refused,    // it would reach a file to keep clear of, or a terminal (the bell has sounded)
  Malformed,  // not a valid file name: the step shows its notice
  Existing,   // writing it would replace a file that is there: the step asks
  New,        // the file will be created when the search writes it
};

// Reads a file name on `row` (EnterFileName, with `presets` or none) into
// `name` and judges it. Refused when the name finds a file with the same bare
// name as one of `keepClearOf` (in any directory) or reaches that very file
// through a link or another spelling (SameFile), or when it leads to a
// terminal device, which must never get the list's bytes raw. Empty names in
// `keepClearOf` are skipped.
TypedName EnterAndJudgeFileName(Console& console, int row, const HistoryList* presets,
                                std::initializer_list<std::string_view> keepClearOf, std::string& name);

}  // namespace tarnwell
