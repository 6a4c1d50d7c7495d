#pragma once
#include <chrono>
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// True when the line, blanks and tabs before it aside, begins with "R:" and
// a digit: a forwarding header line.
bool LooksLikeHeader(std::string_view line);

// Reads one forwarding header line of a message, in either form:
//   R:yymmdd/hhmm[Z] @:CALL.ROUTE ... [QTH] ...
//   R:yymmdd/hhmm[Z] NUMBER@CALL.ROUTE ... [QTH] ...
// The line describes the BBS that wrote it, so its bracketed QTH is that
// BBS's place, and the word after "Z:" (FBB writes it after the QTH) its zip;
// the call loses its SSID (SplitAddress). An address that FieldFault refuses
// makes the line a fault, a QTH or zip that it refuses is left out and named
// in `faults`. Other lines are skipped. A two-digit year is read as of
// `today` (YearOfTwoDigits). Pure.
Parsed ParseHeaderLine(std::string_view line, std::chrono::year_month_day today);
// The same, as of today by the clock.
Parsed ParseHeaderLine(std::string_view line);

}  // namespace tarnwell::list
