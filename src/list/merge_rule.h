#pragma once
#include <cstdint>

#include "list/entry.h"

namespace tarnwell::list {

// The order of two entries for the same BBS: the one with the later date is
// newer; an entry without a date is older than any with one; between two
// with the same date, or two without, the one read later (`laterRead`) is
// newer.
bool IsNewer(const Entry& candidate, const Entry& other, bool candidateReadLater);

// Two routes agree when the parts of one stand in the other in the same
// order: then the one with more parts is the more complete.
bool RoutesAgree(const Entry& a, const Entry& b);

// One entry for a BBS from two: the newer entry's route, unless the other
// route agrees with it and has more parts; the newer entry's place (city,
// state and zip together) when it has one, else the other's; its grid when
// it has one, else the other's; the newer date. Pure.
Entry Merge(const Entry& newer, const Entry& older);

}  // namespace tarnwell::list
