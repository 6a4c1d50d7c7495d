// The batch command and the interactive program must agree to the byte: the
// same list and key give the same results file and the same remaining-records
// file, whichever program wrote them.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/e2e_fixture.h"
#include "support/case_name.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;

// A seeded list in the usual line shape, with the awkward lines a real list
// holds: headings, comments, blank lines, missing braces, trailing dots,
// leading blanks, tabs and 8-bit bytes.
std::string GeneratedList(unsigned seed, int lines) {
  std::mt19937 random(seed);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const std::vector<std::string> states = {"ZZ", "YY", "XX", "ZY"};
  const std::vector<std::string> cities = {"TESTVILLE", "TESTVILLE HEIGHTS", "NORTHFIELD", "LAKEMONT"};
  const std::vector<std::string> odd = {"; heading line",
                                        "",
                                        "   ",
                                        "QX9ZZ",
                                        "QX1AB  .ZZ.",
                                        "\tQX5AA  .ZZ { TESTVILLE ZZ 99501 }",
                                        "  QX1AB  .#RGN.ZZ { TESTVILLE ZZ 99501 }",
                                        "QX7\xe4\xfc  .AB12.ZZ { TESTVILLE ZZ 99501",
                                        "9QX3GH  .#RGN.ZZ.CTRY { TESTVILLE ZZ 99501 }"};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (random() % 10 == 0) {
      text += pick(odd);
    } else {
      const std::string state = pick(states);
      text += "QX" + std::to_string(random() % 10) + static_cast<char>('A' + random() % 26) +
              static_cast<char>('A' + random() % 26) + std::string(2 + random() % 3, ' ');
      if (random() % 2) text += ".AB" + std::to_string(10 + random() % 90);
      text += ".#RGN." + state + ".CTRY.CONT { " + pick(cities) + " " + state + " 99" +
              std::to_string(100 + random() % 900) + " }";
    }
    text += random() % 7 == 0 ? "\n" : "\r\n";
  }
  return text;
}

struct KindAndKey {
  const char* name;
  const char* letter;  // the menu key, in lower case
  const char* key;     // as typed, in lower case
};

void PrintTo(const KindAndKey& search, std::ostream* out) { *out << search.name; }

class FindMatchesInteractive : public ProgramTest, public ::testing::WithParamInterface<KindAndKey> {};

TEST_P(FindMatchesInteractive, SameResultsAndRemainingFiles) {
  const KindAndKey& search = GetParam();
  Write("list.txt", GeneratedList(7, 3000));

  // The interactive program, through its whole dialogue.
  {
    auto term = Start();
    ChooseFiles(*term, "list.txt", "results.txt", "rest.txt");
    Search(*term, search.letter, search.key, 10s);
    term->Type("q");
    ASSERT_TRUE(EndedNormally(*term));
  }

  // The batch command on the same list and key.
  const std::string option = {'-',
                              static_cast<char>(std::toupper(static_cast<unsigned char>(search.letter[0])))};
  const ChildOutcome batch = RunChild({.binary = TARNWELL_FIND_BINARY,
                                       .args = {option, search.key, "list.txt", "--output",
                                                "batch-results.txt", "--remaining", "batch-rest.txt"},
                                       .workDir = tree_.root()});
  ASSERT_LE(batch.status, 1) << batch.err;

  // Typed names are created under their upper-case spelling.
  const std::string results = Read("RESULTS.TXT");
  const std::string rest = Read("REST.TXT");
  EXPECT_EQ(Read("batch-results.txt"), results);
  EXPECT_EQ(Read("batch-rest.txt"), rest);
  EXPECT_EQ(batch.status, results.empty() ? 1 : 0);
  EXPECT_FALSE(results.empty() && rest.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FindMatchesInteractive,
    ::testing::Values(KindAndKey{"State", "s", "zz"}, KindAndKey{"ZipWildcard", "z", "991*"},
                      KindAndKey{"City", "c", "testville"}, KindAndKey{"GridWildcard", "g", "ab1*"},
                      KindAndKey{"GridAnyPart", "g", "zz"}, KindAndKey{"HRouteTwoParts", "h", "zz.ctry"},
                      KindAndKey{"RoutePrefix", "r", "qx1*"}, KindAndKey{"RouteExact", "r", "qx1ab"},
                      KindAndKey{"RouteMissing", "r", "qx9zz"}),
    test::CaseName{});

}  // namespace
}  // namespace tarnwell::e2e
