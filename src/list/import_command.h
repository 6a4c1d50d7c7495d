#pragma once
#include "list/list_options.h"

namespace tarnwell::list {

// tarnwell-list import: reads every file, merges the entries per BBS and
// writes the list; faults and the counts go to standard error. Gives the
// status: 0 all read, 1 some entries or files unreadable, 2 nothing read or
// the list not written.
int RunImport(const ListRequest& request);

}  // namespace tarnwell::list
