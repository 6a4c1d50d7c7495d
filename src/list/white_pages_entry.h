#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "list/entry.h"

namespace tarnwell::list {

// The fields of one white-pages entry, whichever format held them.
struct WhitePagesFields {
  std::string_view call;     // the user or BBS the entry is about
  char type = 0;             // U, G or I; 0 when the entry has none
  std::string_view homeBbs;  // the home BBS's address, CALL.ROUTE
  std::string_view zip;
  std::string_view qth;
  std::optional<std::int64_t> date;
};

// Every white-pages entry names a home BBS and its route, so each one gives
// an entry for that BBS. Its place (city, zip, locator) is taken only from an
// entry that describes the BBS itself: an /I entry, or an entry without a
// type or of type U whose call is the BBS's own (its sysop's entry there);
// a guessed /G entry never gives a place. A home BBS that FieldFault
// refuses makes the entry a fault; a QTH or zip that it refuses, where the
// entry would give them, is left out and named in `faults`. Pure.
Parsed EntryFromWhitePages(const WhitePagesFields& fields);

}  // namespace tarnwell::list
