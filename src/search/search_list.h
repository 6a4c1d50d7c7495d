#pragma once
#include <string_view>

#include "frame/program.h"
#include "scan/scan_engine.h"

namespace tarnwell {

// One whole search: opens the output and remaining-records files, scans the
// list file and shows every result on the screen (and sends it to the output
// file and the printer as chosen). A key pressed during the scan pauses it; Q
// at the pause ends it. For a kind letter that starts no search it returns
// right after creating the output and remaining-records files. Failures throw
// RunError (or std::bad_alloc) for the error trap; every file is closed when it
// returns or unwinds. `options` set how often the keyboard is looked at.
void SearchList(Program& program, char kindLetter, std::string_view typedKey,
                const ScanOptions& options = {});

}  // namespace tarnwell
