#include "io/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/cpu_features.h"

namespace tarnwell {
namespace {

// Plain byte loops to hold the vector scans against, over texts of CR, LF and
// letters at every offset and length up to a few vector widths.
std::size_t CountByLoop(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || (s[i] == '\r' && !(i + 1 < s.size() && s[i + 1] == '\n'))) ++n;
  }
  return n;
}

bool CrLfByLoop(const std::string& s) {
  if (s.empty()) return true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && !(i + 1 < s.size() && s[i + 1] == '\n')) return false;
    if (s[i] == '\n' && !(i > 0 && s[i - 1] == '\r')) return false;
  }
  return s.back() == '\n';
}

// Every way of tallying that this processor can run.
std::vector<LineEndTally (*)(const char*, const char*)> Tallies() {
  std::vector<LineEndTally (*)(const char*, const char*)> all = {TallyLineEnds, line_ends_detail::TallyPlain};
#if defined(__SSE2__)
  all.push_back(line_ends_detail::TallySse2);
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (UseAvx2()) all.push_back(line_ends_detail::TallyAvx2);
#endif
  return all;
}

TEST(LineEndsTest, VectorScansAgreeWithByteLoops) {
  std::mt19937 random(7);
  const char alphabet[] = {'\r', '\n', 'a', '\0', '\xff'};
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 150)(random);
    std::string s;
    // Mostly clean CR LF lines, so that the all-CR-LF answer is often true.
    const bool clean = round % 2 == 0;
    while (s.size() < length) {
      if (clean) {
        s += std::string(std::uniform_int_distribution<std::size_t>(0, 20)(random), 'x') + "\r\n";
      } else {
        s += alphabet[std::uniform_int_distribution<int>(0, 4)(random)];
      }
    }
    // One NUL byte anywhere in every other clean run: the tally must see it
    // wherever its vector steps and its byte loop meet.
    if (clean && round % 4 == 0 && !s.empty())
      s[std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(random)] = '\0';
    const char* b = s.data();
    const char* e = b + s.size();
    const std::size_t first = s.find_first_of("\r\n");
    const std::size_t last = s.find_last_of("\r\n");
    ASSERT_EQ(FindLineEnd(b, e), first == std::string::npos ? e : b + first) << round;
    ASSERT_EQ(FindLastLineEnd(b, e), last == std::string::npos ? nullptr : b + last) << round;
    for (auto tally : Tallies()) {
      const LineEndTally got = tally(b, e);
      ASSERT_EQ(got.count, CountByLoop(s)) << round;
      ASSERT_EQ(got.allCrLf, CrLfByLoop(s)) << round;
      ASSERT_EQ(got.holdsNul, s.find('\0') != std::string::npos) << round;
    }
    ASSERT_EQ(NoCarriageReturn(b, e), s.find('\r') == std::string::npos) << round;
  }
}

}  // namespace
}  // namespace tarnwell
