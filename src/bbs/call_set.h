#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tarnwell::bbs {

// Call signs, without regard to letter case, gathered from every line of a
// list: one look-up costs no allocation, since calls of up to 7 characters
// (all that BBSs use) are kept as numbers in a sorted vector; longer words
// are kept as they are. Pure.
class CallSet {
 public:
  void Add(std::string_view call);
  // Sorts what was added: Contains is asked only after this.
  void Seal();
  bool Contains(std::string_view call) const;
  bool empty() const { return packed_.empty() && long_.empty(); }

 private:
  static std::optional<std::uint64_t> Packed(std::string_view call);
  std::vector<std::uint64_t> packed_;
  std::unordered_set<std::string> long_;
};

}  // namespace tarnwell::bbs
