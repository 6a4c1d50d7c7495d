#pragma once
#include <span>
#include <string>
#include <string_view>

#include "fs/file_identity.h"

namespace tarnwell {

// One entry of the error log for failure `number`, every line ended by CR LF.
// The line naming the last file opened is left out when there is none.
std::string ErrorLogEntry(int number, std::string_view lastFileOpened);

// Adds the entry for `number` at the end of the log file `path`, creating the
// file when it is missing; earlier entries are never touched. Throws RunError
// when the file cannot be opened, written or closed, and when the file opened
// is one of `userFiles` (whatever name or link led there): the log never
// writes into the files of the search (70, as a sharing conflict).
void AppendErrorLogEntry(const std::string& path, int number, std::string_view lastFileOpened,
                         std::span<const FileIdentity> userFiles = {});

}  // namespace tarnwell
