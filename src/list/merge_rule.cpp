/*
 * Orders two entries for one BBS and joins them. Merge does not look at the dates itself: the
 * caller must pass the newer entry first, as IsNewer tells.
 */
#include "list/merge_rule.h"

#include "list/route.h"

namespace tarnwell::list {

bool IsNewer(const Entry& candidate, const Entry& other, bool candidateReadLater) {
  if (candidate.date.has_value() != other.date.has_value()) return candidate.date.has_value();
  if (candidate.date && *candidate.date != *other.date) return *candidate.date > *other.date;
  return candidateReadLater;
}

bool RoutesAgree(const Entry& a, const Entry& b) {
  return IsContainedIn(a.route, b.route) || IsContainedIn(b.route, a.route);
}

Entry Merge(const Entry& newer, const Entry& older) {
  Entry merged = newer;
  // With USA.NOAM newer and CA.USA.NOAM older, the older route wins; with equal lengths the newer
  // one stays.
  if (older.route.size() > newer.route.size() && IsContainedIn(newer.route, older.route))
    merged.route = older.route;
  if (!newer.HasPlace() && older.HasPlace()) {
    merged.city = older.city;
    merged.state = older.state;
    merged.zip = older.zip;
  }
  if (merged.grid.empty()) merged.grid = older.grid;
  return merged;
}

}  // namespace tarnwell::list
