#pragma once
#include "list/list_options.h"

namespace tarnwell::list {

// tarnwell-list check: reports, compiler-style on standard output, every
// line that the searches read otherwise than its keeper would think; with
// --fix it writes a corrected list instead and reports on standard error.
// Gives the status: 0 clean, 1 findings (with --fix: something left that was
// not mended), 2 an error.
int RunCheck(const ListRequest& request);

}  // namespace tarnwell::list
