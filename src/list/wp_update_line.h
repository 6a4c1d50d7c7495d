#pragma once
#include <chrono>
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// True when the line is a white-pages update line by its start ("On " and
// six digits), whether or not the rest can be read.
bool LooksLikeWpUpdate(std::string_view line);

// Reads one white-pages update line:
//   On yymmdd CALL[/T] @ HOMEBBS.ROUTE [zip ZIP [NAME [QTH...]]]
// "?" stands for an unknown field. Lines that do not begin with "On " and
// a digit are skipped. The two-digit year is read as of `today`
// (YearOfTwoDigits). Pure.
Parsed ParseWpUpdateLine(std::string_view line, std::chrono::year_month_day today);
// The same, as of today by the clock.
Parsed ParseWpUpdateLine(std::string_view line);

}  // namespace tarnwell::list
