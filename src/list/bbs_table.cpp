/*
 * Gathers entries under their call signs, then gives them out as a sorted list and a one-line
 * report. Sorted works on merged copies and leaves the table as it is.
 */
#include "list/bbs_table.h"

#include <algorithm>

#include "list/merge_rule.h"

namespace tarnwell::list {

void BbsTable::Add(const Entry& entry) {
  auto [it, inserted] = entries_.try_emplace(entry.call, entry);
  if (inserted) return;
  ++merged_;
  it->second.Add(entry);
}

std::vector<Entry> BbsTable::Sorted(ImportCounts& counts) const {
  std::vector<Entry> sorted;
  sorted.reserve(entries_.size());
  for (const auto& [call, known] : entries_) {
    Entry entry = known.Merged();
    // Judged on the merged entry, not on each source's.
    if (entry.route.empty() && entry.grid.empty()) {
      ++counts.dropped["without a route"];
    } else {
      sorted.push_back(std::move(entry));
    }
  }
  // The hash map has no order to rely on; sorting makes the list repeatable.
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.call < b.call; });
  return sorted;
}

std::string DescribeCounts(const ImportCounts& counts) {
  std::string text = "read " + std::to_string(counts.read) + (counts.read == 1 ? " entry" : " entries");
  text += ", merged " + std::to_string(counts.merged) + " into BBSs read before";
  std::size_t dropped = 0;
  std::string reasons;
  // The first reason opens the bracket and the end closes it only if there was one: "dropped 3 (1
  // this, 2 that)", or plain "dropped 0".
  for (const auto& [why, count] : counts.dropped) {
    dropped += count;
    reasons += (reasons.empty() ? " (" : ", ") + std::to_string(count) + " " + why;
  }
  text += ", dropped " + std::to_string(dropped) + (reasons.empty() ? "" : reasons + ")");
  if (counts.faults > 0) text += ", " + std::to_string(counts.faults) + " unreadable";
  text += "; wrote " + std::to_string(counts.written) + (counts.written == 1 ? " BBS" : " BBSs");
  return text;
}

}  // namespace tarnwell::list
