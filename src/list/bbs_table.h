#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "list/entry.h"
#include "list/merge_rule.h"

namespace tarnwell::list {

// What an import read, for its report on standard error.
struct ImportCounts {
  std::size_t read = 0;                        // entries read
  std::size_t merged = 0;                      // entries folded into a BBS read before
  std::size_t faults = 0;                      // unreadable lines and records
  std::map<std::string, std::size_t> dropped;  // entries left out, by reason
  std::size_t written = 0;                     // lines written
};

// One entry per distinct BBS, merged field by field as they come in
// (KnownBbs), so that the order of the entries never counts. Its memory
// grows with the number of BBSs, not with the entries read.
class BbsTable {
 public:
  void Add(const Entry& entry);
  // The BBSs sorted by call sign; those without any route part or grid are
  // left out and counted in `counts.dropped`.
  std::vector<Entry> Sorted(ImportCounts& counts) const;
  std::size_t merged() const { return merged_; }

 private:
  std::unordered_map<std::string, KnownBbs> entries_;
  std::size_t merged_ = 0;
};

// The import's report: "read 7 entries; merged 3 ...", one line.
std::string DescribeCounts(const ImportCounts& counts);

}  // namespace tarnwell::list
