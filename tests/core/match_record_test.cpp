/*
 * Checks MatchRecord's verdict on single lines of a list, and the span that MatchedPart marks in a
 * line that matched. The worked examples go the way of a whole search: PrepareSearchKey turns a
 * letter and typed text into kind and key, and the sample lines are sorted into results and
 * remaining. The edge cases hand over keys already prepared, blanks and dots included. The mark
 * cases chain the three functions, since MatchedPart works on the text MatchRecord returned.
 */
#include "core/match_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/prepare_search_key.h"
#include "support/case_name.h"
#include "support/sample_list.h"

namespace tarnwell {
namespace {

using test::SampleLines;
using test::WorkedExample;

class MatchRecordExample : public ::testing::TestWithParam<WorkedExample> {};

// Runs the sample lines through MatchRecord as the scan does: in order, ending
// at a route found. Every text is checked to be the line itself (these lines
// have no blanks at their ends, so trimming leaves them alone).
TEST_P(MatchRecordExample, ListsTheTabledLines) {
  const WorkedExample& example = GetParam();
  const std::optional<PreparedSearch> search = PrepareSearchKey(example.kind, example.typed);
  // An assertion, not an expectation: the optional is dereferenced from here on, which is
  // undefined when it is empty.
  ASSERT_TRUE(search.has_value());
  EXPECT_EQ(search->key, example.preparedKey);
  std::vector<int> results;
  std::vector<int> remaining;
  bool routeFound = false;
  // Numbers count from 1 as in the examples, hence the index number - 1. A found route ends the
  // loop after its own line is recorded, so later lines appear in neither list.
  for (int number = 1; number <= static_cast<int>(SampleLines().size()) && !routeFound; ++number) {
    const std::string& line = SampleLines()[static_cast<std::size_t>(number - 1)];
    const MatchResult result = MatchRecord(search->kind, search->key, line);
    EXPECT_EQ(result.text, line);
    switch (result.outcome) {
      case MatchOutcome::RouteFound:
        routeFound = true;
        results.push_back(number);
        break;
      case MatchOutcome::Listed: results.push_back(number); break;
      case MatchOutcome::NotListed: remaining.push_back(number); break;
    }
  }
  EXPECT_EQ(results, example.results);
  EXPECT_EQ(remaining, example.remaining);
  EXPECT_EQ(routeFound, example.routeFound);
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, MatchRecordExample, ::testing::ValuesIn(test::WorkedExamples()),
                         test::CaseName{});

struct LineCase {
  const char* what;
  SearchKind kind;
  std::string key;
  std::string line;
  MatchOutcome outcome;
  bool trimmed;  // the text is the line trimmed of blanks rather than as read
};

// Apart from a route prefix or a route found, trimmed text means that the key was found where the
// kind looks for it, even if the line is then not listed: "A." holds the key ".", but its final
// dot keeps it out. A route prefix is held against the untrimmed line and skips these filters,
// which is why "9QX3GH  .ZZ." is listed in spite of its leading digit and final dot.
TEST(MatchRecordTest, EdgeCases) {
  using K = SearchKind;
  using O = MatchOutcome;
  // Appended characters decide several rows: ".ZZ.CONT" plus a dot holds ".CONT.", and "QX1AB "
  // plus a blank holds "QX1AB  ". The location field starts two characters after the opening
  // brace, so "{TESTVILLE" leaves "ESTVILLE", and ends one character after the closing brace, so "
  // 1 }X" is found and " 1 }XY" is not. ':' follows '9' in ASCII and passes; 0x8e is negative
  // where char is signed, so a signed comparison would rank it below the digits.
  const LineCase cases[] = {
      {"call sign alone is no exact route", K::Route, "QX1AB  ", "QX1AB", O::NotListed, false},
      {"call sign alone is a route prefix", K::RoutePrefix, "QX1", "QX1AB", O::Listed, false},
      {"one blank that ends the line will do", K::Route, "QX1AB  ", "QX1AB ", O::RouteFound, false},
      {"route not at the start is listed, trimmed", K::Route, "QX1AB  ", "  QX1AB  .ZZ { A ZZ 1 } ",
       O::Listed, true},
      {"route elsewhere in the line", K::Route, "QX1AB  ", "VIA QX1AB  .ZZ", O::Listed, true},
      {"route not at the start fails a filter", K::Route, "QX1AB  ", " QX1AB  .ZZ.", O::NotListed, true},
      {"route prefix ignores the filters", K::RoutePrefix, "9", "9QX3GH  .ZZ.", O::Listed, false},
      {"empty route prefix lists an empty line", K::RoutePrefix, "", "", O::Listed, false},
      {"route prefix must start the line", K::RoutePrefix, "QX1", " QX1AB", O::NotListed, false},
      {"route prefix may use the appended blank", K::RoutePrefix, "QX1 ", "QX1", O::Listed, false},
      {"first H-route part", K::HRoute, ".#RGN.", "QX1AB  .#RGN.ZZ {", O::Listed, true},
      {"last H-route part via the appended dot", K::HRoute, ".CONT.", "QX1AB  .ZZ.CONT {", O::Listed, true},
      {"part of a longer part", K::HRoute, ".ZZ.", "QX1AB  .ZZZ.AZZ {", O::NotListed, false},
      {"no dot at all", K::HRoute, ".", "QX1AB  ZZ", O::NotListed, false},
      {"H-route field stops at the first blank", K::HRoute, ".YY.", "QX1AB  .ZZ .YY.", O::NotListed, false},
      {"dot key finds any line with a dot", K::HRoute, ".", "A.", O::NotListed, true},
      {"grid needs a blank before the dot", K::Grid, ".AB12.", "QX1AB.AB12", O::NotListed, false},
      {"grid part by its beginning", K::Grid, ".AB", "QX1  .AB12 {", O::Listed, true},
      {"digit at the start fails", K::State, " ZZ ", "9QX { T ZZ 1 }", O::NotListed, true},
      {"hash at the start fails", K::State, " ZZ ", "#QX { T ZZ 1 }", O::NotListed, true},
      {"slash at the start fails", K::State, " ZZ ", "/QX { T ZZ 1 }", O::NotListed, true},
      {"colon at the start passes", K::State, " ZZ ", ":QX { T ZZ 1 }", O::Listed, true},
      {"8-bit letter at the start passes", K::State, " ZZ ", "\x8eQX { T ZZ 1 }", O::Listed, true},
      {"dot at the end fails", K::State, " ZZ ", "QX { T ZZ 1 }.", O::NotListed, true},
      {"dot then blanks at the end fails", K::State, " ZZ ", "QX { T ZZ 1 }.  ", O::NotListed, true},
      {"no closing brace", K::State, " ZZ ", "QX { T ZZ 1 ", O::NotListed, false},
      {"closing brace before the opening one", K::State, " ZZ ", "QX } T ZZ 1 {", O::NotListed, false},
      {"state outside the braces", K::State, " ZZ ", "QX ZZ { T YY 1 }", O::NotListed, false},
      {"state word must stand alone", K::State, " ZZ ", "QX { T ZZZ 1 }", O::NotListed, false},
      {"no blank after the brace costs a letter", K::City, "TESTVILLE", "QX {TESTVILLE ZZ 1 }", O::NotListed,
       false},
      {"city in the middle is kept trimmed", K::City, "HEIGHTS", " QX { T HEIGHTS ZZ 1 } ", O::NotListed,
       true},
      {"city at the start of a longer name", K::City, "TEST", "QX { TESTVILLE ZZ 1 }", O::Listed, true},
      {"empty city key finds a location", K::City, "", "QX { T ZZ 1 }", O::Listed, true},
      {"empty city key, empty location field", K::City, "", "QX {}", O::NotListed, false},
      {"location field takes the char after the brace", K::Zip, " 1 }X", "QX { T 1 }X", O::Listed, true},
      {"location field not beyond it", K::Zip, " 1 }XY", "QX { T 1 }XY", O::NotListed, false},
      {"tab is not a blank", K::Zip, " 99501 ", "QX\t{ T 99501\t}", O::NotListed, false},
      {"empty line", K::HRoute, ".", "", O::NotListed, false},
      {"blank line", K::City, "", "   ", O::NotListed, false},
  };
  for (const LineCase& c : cases) {
    const MatchResult result = MatchRecord(c.kind, c.key, c.line);
    const std::string_view line = c.line;
    // Blanks are cut but tabs would stay. " QX1AB  .ZZ." has its first other character at 1 and
    // its last at 11, giving 11 characters. A trimmed case needs at least one character other than
    // a blank, since substr throws for a start of npos; the empty and blank lines are therefore
    // compared as read.
    const std::string_view expectedText =
        c.trimmed ? line.substr(line.find_first_not_of(' '),
                                line.find_last_not_of(' ') - line.find_first_not_of(' ') + 1)
                  : line;
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(result.text, expectedText) << c.what;
    // The text is always a view into the line itself.
    EXPECT_TRUE(result.text.data() >= line.data() &&
                result.text.data() + result.text.size() <= line.data() + line.size())
        << c.what;
  }
}

}  // namespace
}  // namespace tarnwell

namespace tarnwell {
namespace {

// The part marked in a result: the key where the kind looks for it, without
// the separators of the prepared key, and not an earlier occurrence in
// another field.
struct MarkCase {
  const char* name;
  char letter;
  // Passes through PrepareSearchKey, so "995*" reaches MatchedPart as " 995" and the mark has to
  // drop the leading blank again.
  const char* typedKey;
  const char* line;
  const char* before;  // the text before the marked part
  const char* marked;
};

// gtest finds this by argument-dependent lookup; without it a failure would show the struct's
// bytes, mostly pointers that can differ from run to run.
void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

class MatchedPartTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MatchedPartTest, MarksTheMatchedPart) {
  const MarkCase& c = GetParam();
  const auto search = PrepareSearchKey(c.letter, c.typedKey);
  ASSERT_TRUE(search.has_value());
  const MatchResult result = MatchRecord(search->kind, search->key, c.line);
  ASSERT_NE(result.outcome, MatchOutcome::NotListed);
  // Takes the returned text rather than the line, because the offset counts from the start of that
  // text, which may have lost leading blanks.
  const TextSpan span = MatchedPart(search->kind, search->key, result.text);
  // The text before the mark fixes its offset: the state word ZZ of kLine must be marked at 38,
  // not at 13, where the route part ZZ stands.
  EXPECT_EQ(result.text.substr(0, span.offset), c.before);
  EXPECT_EQ(result.text.substr(span.offset, span.length), c.marked);
}

constexpr const char* kLine = "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }";
constexpr const char* kGridLine = "QX1CD  .AB12.#RGN.YY.CTRY.CONT { TESTVILLE HEIGHTS YY 99512 }";

// For the typed key ZZ.CTRY, ".ZZ.CTRY." is found at 12 in kLine; without its outer dots the mark
// starts at 13 and runs for 7 characters, the inner dot included.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MatchedPartTest,
    ::testing::Values(
        MarkCase{"RouteCallSign", 'R', "QX1AB", kLine, "", "QX1AB"},
        MarkCase{"RoutePrefix", 'R', "QX1*", kLine, "", "QX1"},
        MarkCase{"StateWordNotTheRoutePart", 'S', "ZZ", kLine, "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ",
                 "ZZ"},
        MarkCase{"City", 'C', "TESTV", kLine, "QX1AB  .#RGN.ZZ.CTRY.CONT { ", "TESTV"},
        MarkCase{"ZipWhole", 'Z', "99501", kLine, "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ ", "99501"},
        MarkCase{"ZipBeginning", 'Z', "995*", kLine, "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ ", "995"},
        MarkCase{"HRouteParts", 'H', "ZZ.CTRY", kLine, "QX1AB  .#RGN.", "ZZ.CTRY"},
        MarkCase{"HRouteLastPart", 'H', "CONT", kLine, "QX1AB  .#RGN.ZZ.CTRY.", "CONT"},
        MarkCase{"GridSquare", 'G', "AB12", kGridLine, "QX1CD  .", "AB12"},
        MarkCase{"GridBeginning", 'G', "A*", kGridLine, "QX1CD  .", "A"}),
    test::CaseName());

}  // namespace
}  // namespace tarnwell
