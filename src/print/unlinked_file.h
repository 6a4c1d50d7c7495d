#pragma once
#include <string>

#include "io/unique_fd.h"

namespace tarnwell {

/// Opens an anonymous file in `dir` (O_TMPFILE), read and write; an invalid
/// descriptor with errno set where that fails.
UniqueFd OpenAnonymousFile(const std::string& dir);

/// A file in `dir` that no name leads to: it goes away with its descriptor,
/// whatever ends the program. Made by `openAnonymous`; where the file system
/// has no anonymous files, a named file is made and unlinked at once. The
/// seam lets a test stand for such a file system. Failures raise RunError as
/// a printer's (the held lines are the printer's).
UniqueFd OpenUnlinkedFile(const std::string& dir,
                          UniqueFd (*openAnonymous)(const std::string&) = &OpenAnonymousFile);

}  // namespace tarnwell
