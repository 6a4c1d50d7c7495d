#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "list/entry.h"

namespace tarnwell::list {

// Two routes agree when the parts of one stand in the other in the same
// order: then the one with more parts is the more complete.
bool RoutesAgree(const Entry& a, const Entry& b);

// One entry for a BBS from two, field by field: the newer entry's route,
// unless the other route agrees with it and has more parts; the newer
// entry's city (with its state), zip and grid, each where it has one, else
// the other's; the newer date. For lines whose order tells which is newer
// (the fixer's). Pure.
Entry Merge(const Entry& newer, const Entry& older);

// What all the entries read for one BBS tell, field by field, whatever the
// order they come in: each field is the newest value known of it, dated by
// the entry that gave it. An entry without a date is older than any with
// one; between entries of the same date, or both without, a fixed order made
// from their contents decides (so that one of them gives all the fields it
// has), and the order of the input never counts. The route is the newest one, unless the longest
// route known (of those equally long, the newest) holds all of its parts in
// the same order: then that more complete one. A field that an entry lacks
// leaves the field as the others gave it. Holds two routes and one value of
// each other field, however many entries come.
// A field's value with the date of the entry that gave it.
template <typename Value>
struct DatedValue {
  std::optional<std::int64_t> date;
  std::uint64_t tie = 0;  // the order of entries of the same date
  Value value{};
  bool known = false;
};

class KnownBbs {
 public:
  explicit KnownBbs(const Entry& first) { Add(first); }
  void Add(const Entry& entry);
  // The BBS as one entry; its date is the newest of all.
  Entry Merged() const;

 private:
  using Route = std::vector<std::string>;
  using CityAndState = std::pair<std::string, std::string>;

  std::string call_;
  DatedValue<Route> newestRoute_;
  DatedValue<Route> longestRoute_;
  DatedValue<std::string> grid_;
  DatedValue<CityAndState> city_;
  DatedValue<std::string> zip_;
  std::optional<std::int64_t> date_;
};

}  // namespace tarnwell::list
