#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwell {

// Finds a fixed text in a large block quickly. It tests two of the text's
// bytes at 64 places a step (AVX2; 16 without it) and compares the whole text
// only where both fit.
// The two bytes are the pair of the needle's rarest bytes that fits least
// often in a sample of the data, so that common bytes such as blanks and dots,
// and letters that often go together, seldom start a comparison.
class KeyFinder {
 public:
  // `sample`: text like the one to be searched, used to count byte
  // frequencies; may be empty. The finder keeps a view of `needle`, and
  // takes the AVX2 loops or not as UseAvx2() says when it is made.
  KeyFinder(std::string_view needle, std::string_view sample);

  // The first occurrence of the needle in [p, end), or nullptr. The needle
  // must not be empty.
  const char* Find(const char* p, const char* end) const;

 private:
  std::string_view needle_;
  // Asked once when the finder is made: the scan enters Find once per hit.
  bool avx2_;
  std::size_t first_ = 0;  // offsets in the needle of the two bytes tested
  std::size_t second_ = 0;
};

}  // namespace tarnwell
