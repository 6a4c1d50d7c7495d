/*
 * Keeps call signs in two stores chosen by length alone, so Add and Contains, which both go
 * through Packed, use the same one. Seal comes between them, because the binary search needs
 * sorted numbers.
 */
#include "bbs/call_set.h"

#include <algorithm>

#include "core/ascii_fold.h"

namespace tarnwell::bbs {

std::optional<std::uint64_t> CallSet::Packed(std::string_view call) {
  // Seven characters fill the low 56 bits and leave the top byte for the length: "w6a" becomes
  // 0x0300000000573641.
  if (call.size() > 7) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : call) value = (value << 8) | FoldUpper(static_cast<std::uint8_t>(c));
  // The length in the top byte keeps "A" and "\0A" apart.
  return value | (static_cast<std::uint64_t>(call.size()) << 56);
}

void CallSet::Add(std::string_view call) {
  if (const std::optional<std::uint64_t> packed = Packed(call)) {
    packed_.push_back(*packed);
  } else {
    long_.insert(FoldUpper(call));
  }
}

void CallSet::Seal() {
  std::sort(packed_.begin(), packed_.end());
  packed_.erase(std::unique(packed_.begin(), packed_.end()), packed_.end());
}

bool CallSet::Contains(std::string_view call) const {
  if (const std::optional<std::uint64_t> packed = Packed(call))
    return std::binary_search(packed_.begin(), packed_.end(), *packed);
  return long_.contains(FoldUpper(call));
}

}  // namespace tarnwell::bbs
