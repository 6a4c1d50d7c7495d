#pragma once
#include <string>
#include <string_view>

#include "core/run_error.h"

namespace tarnwell::list {

// A file name as messages begin with it ("list.txt:12: ..."): as it is when
// it holds only characters that no shell or terminal acts on, otherwise
// quoted as tarnwell-find quotes names.
std::string ShownName(std::string_view name);

// Writes one message line to standard error, its bytes as glyphs when that
// is a terminal, so that no byte of a list or a source acts on it.
void ToStandardError(std::string_view line);

// "tarnwell-list: " and `text`, on standard error.
void Say(std::string_view text);

// A failure of a file, as tarnwell-find tells it: what the system said, the
// program's text and number for it ("Disk full (61)"), then `after`.
void SayFailure(const RunError& failure, std::string_view after = {});

}  // namespace tarnwell::list
