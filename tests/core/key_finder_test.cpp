#include "core/key_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/cpu_features.h"

namespace tarnwell {
namespace {

// Puts the AVX2 switch back as the processor has it.
struct Avx2Guard {
  ~Avx2Guard() { AllowAvx2(true); }
};

TEST(KeyFinderTest, FindsTheFirstOccurrenceLikeAPlainSearch) {
  const Avx2Guard restoreAvx2;
  std::mt19937 random(11);
  const std::string alphabet(" .Z9\r\n\0\xff", 8);
  const auto text = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) {
      s += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    }
    return s;
  };
  for (int round = 0; round < 40000; ++round) {
    // Both the AVX2 loops (where the processor has them) and the narrower ones.
    AllowAvx2(round % 2 == 0);
    // Haystacks around the vector widths (two AVX2 steps are 128 bytes with
    // the needle), needles of one byte to longer than a step.
    const std::string haystack = text(std::uniform_int_distribution<std::size_t>(0, 200)(random));
    const std::string needle =
        text(std::uniform_int_distribution<std::size_t>(1, round % 10 == 0 ? 40 : 4)(random));
    // A sample unlike the haystack must still give right answers, only slower ones.
    const KeyFinder finder(needle, round % 2 == 0 ? haystack : text(30));
    for (std::size_t from :
         {std::size_t{0}, std::min<std::size_t>(1, haystack.size()), haystack.size() / 2}) {
      const std::size_t want = haystack.find(needle, from);
      const char* got = finder.Find(haystack.data() + from, haystack.data() + haystack.size());
      ASSERT_EQ(got == nullptr ? std::string::npos : static_cast<std::size_t>(got - haystack.data()), want)
          << "round " << round << (UseAvx2() ? " avx2" : " narrow");
    }
  }
}

TEST(KeyFinderTest, ComparesTheWholeNeedleWhereTheTestedBytesFit) {
  // " ZZ " has its rare bytes in the middle; the blanks around them decide.
  const std::string line = "QX1AB  .ZZ.CTRY { TOWN ZZZ ZZ 99501 }";
  const KeyFinder finder(" ZZ ", line);
  EXPECT_EQ(finder.Find(line.data(), line.data() + line.size()), line.data() + line.find(" ZZ "));
  const std::string none = "QX1AB  .ZZ.CTRY { TOWN ZZZ 99501 }";
  EXPECT_EQ(finder.Find(none.data(), none.data() + none.size()), nullptr);
}

}  // namespace
}  // namespace tarnwell
