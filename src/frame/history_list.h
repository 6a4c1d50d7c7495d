#pragma once
#include <string>
#include <vector>

namespace tarnwell {

// Preset file names from a user-kept list file, numbered from 1 in file order,
// each folded to upper case and otherwise as in the file.
struct HistoryList {
  static constexpr int kMaxEntries = 9;
  std::vector<std::string> entries;  // at most kMaxEntries
  int n() const { return static_cast<int>(entries.size()); }
};

}  // namespace tarnwell
