#include "list/merge_rule.h"

#include "list/route.h"

namespace tarnwell::list {
namespace {

// Where the date is the same, a number made from the entry's contents alone
// says which one is the newer: FNV-1a over its fields.
std::uint64_t TieOrder(const Entry& entry) {
  std::uint64_t hash = 14695981039346656037u;
  const auto mix = [&hash](std::string_view text) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    hash = (hash ^ 0xFFu) * 1099511628211u;  // a byte no field holds ends each one
  };
  for (const std::string& part : entry.route) mix(part);
  for (const std::string* field : {&entry.grid, &entry.city, &entry.state, &entry.zip}) mix(*field);
  return hash;
}

// Takes `value` into `known` when its entry is the newer, by date and then
// by tie order; between equal ones the greater by `less`.
template <typename Value, typename Less>
void Keep(std::optional<std::int64_t> date, std::uint64_t tie, const Value& value, DatedValue<Value>& known,
          Less less) {
  if (known.known) {
    if (date != known.date) {
      if (date < known.date) return;
    } else if (tie != known.tie) {
      if (tie < known.tie) return;
    } else if (!less(known.value, value)) {
      return;
    }
  }
  known = {date, tie, value, true};
}

const auto kByBytes = [](const auto& a, const auto& b) { return a < b; };

}  // namespace

bool RoutesAgree(const Entry& a, const Entry& b) {
  return IsContainedIn(a.route, b.route) || IsContainedIn(b.route, a.route);
}

Entry Merge(const Entry& newer, const Entry& older) {
  Entry merged = newer;
  if (older.route.size() > newer.route.size() && IsContainedIn(newer.route, older.route))
    merged.route = older.route;
  if (newer.city.empty() && !older.city.empty()) {
    merged.city = older.city;
    merged.state = older.state;
  }
  if (merged.zip.empty()) merged.zip = older.zip;
  if (merged.grid.empty()) merged.grid = older.grid;
  return merged;
}

void KnownBbs::Add(const Entry& entry) {
  call_ = entry.call;
  if (entry.date > date_) date_ = entry.date;
  const std::uint64_t tie = TieOrder(entry);
  if (!entry.route.empty()) {
    Keep(entry.date, tie, entry.route, newestRoute_, kByBytes);
    // The longest, and of those equally long the newest.
    const std::size_t parts = entry.route.size();
    if (!longestRoute_.known || parts > longestRoute_.value.size()) {
      longestRoute_ = {entry.date, tie, entry.route, true};
    } else if (parts == longestRoute_.value.size()) {
      Keep(entry.date, tie, entry.route, longestRoute_, kByBytes);
    }
  }
  if (!entry.grid.empty()) Keep(entry.date, tie, entry.grid, grid_, kByBytes);
  if (!entry.city.empty()) Keep(entry.date, tie, CityAndState{entry.city, entry.state}, city_, kByBytes);
  if (!entry.zip.empty()) Keep(entry.date, tie, entry.zip, zip_, kByBytes);
}

Entry KnownBbs::Merged() const {
  Entry merged;
  merged.call = call_;
  merged.route = newestRoute_.value;
  if (longestRoute_.value.size() > merged.route.size() && IsContainedIn(merged.route, longestRoute_.value))
    merged.route = longestRoute_.value;
  merged.grid = grid_.value;
  merged.city = city_.value.first;
  merged.state = city_.value.second;
  merged.zip = zip_.value;
  merged.date = date_;
  return merged;
}

}  // namespace tarnwell::list
