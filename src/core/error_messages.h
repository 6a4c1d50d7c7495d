#pragma once
#include <string>
#include <string_view>

#include "core/run_error.h"

namespace tarnwell {

// The text shown and logged beside error number `number`; empty for a number
// that has no text of its own.
std::string_view ErrorMessageText(int number);

// A failure as the batch programs tell it: what happened (the file and the
// system's reason), then the program's text and number for it:
// "'list.txt': No such file or directory: File NOT found (53)".
std::string DescribeFailure(std::string_view detail, int number);
inline std::string DescribeFailure(const RunError& failure) {
  return DescribeFailure(failure.what(), failure.number());
}

}  // namespace tarnwell
