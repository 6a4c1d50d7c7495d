/*
 * Checks the findings that tell where a list line and the searches disagree. CheckLine judges one
 * line by itself, and LineFilterFindings gives the part of its findings about lines that only a
 * route search reaches. DuplicateCalls compares lines with those it has seen, so one object must
 * get a list in order, with line numbers. CutLine supplies the view of call sign and route,
 * without a byte-order mark. Kinds and messages are tested apart, because the messages are what
 * users read.
 */
#include "list/line_checks.h"

#include <gtest/gtest.h>

#include "list/list_line_fixtures.h"
#include "support/case_name.h"

namespace tarnwell::list {
namespace {

using test::LineFixture;

// Keeps order and repeats, so a comparison also checks the order in which findings are told.
std::vector<FindingKind> Kinds(const std::vector<Finding>& findings) {
  std::vector<FindingKind> kinds;
  for (const Finding& finding : findings) kinds.push_back(finding.kind);
  return kinds;
}

// Runs once for each shared line fixture, which carries both the line and the kinds expected for
// it.
class CheckLineTest : public ::testing::TestWithParam<LineFixture> {};

TEST_P(CheckLineTest, FindsWhatTheSearchesReadOtherwise) {
  EXPECT_EQ(Kinds(CheckLine(GetParam().line)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, CheckLineTest, ::testing::ValuesIn(test::LineFixtures()),
                         tarnwell::test::CaseName{});

using enum FindingKind;

TEST(CheckLine, TellsWhatTheSearchesDoWithTheLine) {
  struct Told {
    const char* line;
    std::vector<std::string> messages;
  };
  // PD0LPM stands here twice: with two blanks only the misplaced continent is told, with one blank
  // the route search finding comes before it. A byte-order mark before a comment gets the shorter
  // message, since there is no call sign to search for.
  const Told cases[] = {
      {"QX1AB  #RGN.ZZ.CTRY.NOAM { TOWN ZZ 99501 }",
       {"the route does not begin with \".\": the H-route search does not find #RGN",
        "no blank followed by \".\": the grid search never finds this line"}},
      {"VK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }",
       {"the state NSW is not two letters: the state search cannot find it; the H-route search can"}},
      {"PD0LPM  .FRL.EURO.NLD { LEEUWARDEN }",
       {"the continent EURO is not the last part of the route: the H-route search for NLD.EURO does not find "
        "this line"}},
      {"\xEF\xBB\xBFGB7BPQ  .#23.GBR.EURO { LONDON }",
       {"begins with a byte-order mark (EF BB BF), which the searches take for part of the call sign: the "
        "route "
        "search GB7BPQ* does not find this line"}},
      {"\xEF\xBB\xBF; my list",
       {"begins with a byte-order mark (EF BB BF), which the searches take for part of the call sign"}},
      {"W9JUN  .#SEIN.IN.US.NOAM { NORTH VERNON IN }",
       {"US in the route, where most BBSs write USA: the H-route search for USA does not find this line"}},
      {"PD0LPM .FRL.EURO.NLD { LEEUWARDEN }",
       {"the route search for PD0LPM does not find this line: it looks for the call sign and two blanks",
        "the continent EURO is not the last part of the route: the H-route search for NLD.EURO does not find "
        "this line"}},
      {"KR8ZY  { ST. LOUIS MO }", {"no route after the call sign: the grid search never finds this line"}},
      {"K7ZS  .OR.USA.NOAM { SALEM OR 97301}", {"the zip search for 97301 does not find this line"}},
  };
  for (const Told& told : cases) {
    std::vector<std::string> messages;
    for (const Finding& finding : CheckLine(told.line)) messages.push_back(finding.message);
    EXPECT_EQ(messages, told.messages) << told.line;
  }
}

TEST(LineFilterFindings, AreWhatCheckSaysOfALineOnlyTheRouteSearchFinds) {
  // The lines cover a leading digit, a trailing "." and, in 9A1AA, both at once. Filtering
  // CheckLine's own findings gives the expected result, so the two functions cannot drift apart in
  // kind, order or wording.
  for (const char* line :
       {"7M3TJZ  .#KAN.JPN.ASIA { TOKYO 100 }", "QX4IJ  .#RGN.ZZ.USA.NOAM.", "9A1AA  .#ZG.HRV.EURO."}) {
    std::vector<Finding> filtered;
    for (const Finding& finding : CheckLine(line)) {
      if (finding.kind == RouteOnlyStart || finding.kind == RouteOnlyEnd) filtered.push_back(finding);
    }
    const std::vector<Finding> told = LineFilterFindings(line);
    ASSERT_EQ(Kinds(told), Kinds(filtered)) << line;
    // Two empty results would be equal too; this makes sure that there is something to compare.
    ASSERT_FALSE(told.empty()) << line;
    for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i].message, filtered[i].message);
  }
  EXPECT_EQ(LineFilterFindings("7M3TJZ  .#KAN.JPN.ASIA { TOKYO 100 }")[0].message,
            "begins with a digit or punctuation: only a route search finds this line");
  EXPECT_TRUE(LineFilterFindings("JA1XYZ  .#KAN.JPN.ASIA { TOKYO 100 }").empty());
}

TEST(CutLine, TakesTheFirstWordAndTheWordAfterItWhenThatHoldsADot) {
  // Just the second word can be the route. In "KR8ZY  { ST. LOUIS MO }" that word is "{", so the
  // dot in "ST." does not count; "#RGN.ZZ.CTRY.NOAM" is a route although it does not begin with a
  // dot.
  const LineFields fields = CutLine("  N6RME   .#NCA.CA.USA.NOAM { X.Y }");
  EXPECT_EQ(fields.call, "N6RME");
  EXPECT_EQ(fields.route, ".#NCA.CA.USA.NOAM");
  EXPECT_EQ(CutLine("KR8ZY").route, "");
  EXPECT_EQ(CutLine("KR8ZY  { ST. LOUIS MO }").route, "");
  EXPECT_EQ(CutLine("QX1AB  #RGN.ZZ.CTRY.NOAM { TOWN }").route, "#RGN.ZZ.CTRY.NOAM");
  EXPECT_EQ(CutLine("\xEF\xBB\xBFGB7BPQ  .#23.GBR.EURO").call, "GB7BPQ");
  EXPECT_EQ(CutLine("\xEF\xBB\xBF; GB7BPQ  .#23.GBR.EURO").call, "");
}

TEST(DuplicateCalls, TellsTheSameRouteFromAnother) {
  DuplicateCalls seen;
  EXPECT_TRUE(seen.See("K7ZS  .OR.USA.NOAM { SALEM OR }", 3).empty());
  EXPECT_TRUE(seen.See("N6RME  .CA.USA.NOAM", 4).empty());
  // A commented-out entry neither counts as a repeat nor is remembered.
  EXPECT_TRUE(seen.See("; K7ZS  .OR.USA.NOAM", 5).empty());
  const std::vector<Finding> again = seen.See("K7ZS  .OR.USA.NOAM", 9);
  ASSERT_EQ(Kinds(again), std::vector<FindingKind>{RepeatedLine});
  EXPECT_EQ(again[0].message, "listed again, as on line 3: the route search stops at that one");
  EXPECT_EQ(again[0].claims, (std::vector<SearchClaim>{{'R', "K7ZS", SearchSays::FindsAsRoute, 3}}));
  const std::vector<Finding> other = seen.See("K7ZS  .WA.USA.NOAM { SEATTLE WA }", 12);
  ASSERT_EQ(Kinds(other), std::vector<FindingKind>{OtherRoute});
  EXPECT_EQ(other[0].message, "also on line 3 with another route (.OR.USA.NOAM)");
}

TEST(DuplicateCalls, SaysTheRouteSearchStopsOnlyWhereItDoes) {
  // Blanks before the call sign: the route search lists the line as a
  // mention and goes on to the next.
  DuplicateCalls seen;
  EXPECT_TRUE(seen.See("  K7ZS  .OR.USA.NOAM", 1).empty());
  const std::vector<Finding> again = seen.See("K7ZS  .OR.USA.NOAM", 2);
  ASSERT_EQ(Kinds(again), std::vector<FindingKind>{RepeatedLine});
  EXPECT_EQ(again[0].message, "listed again, as on line 1");
  EXPECT_TRUE(again[0].claims.empty());
}

TEST(IsCommentOrBlank, SkipsCommentsAndEmptyLinesOnly) {
  EXPECT_TRUE(IsCommentOrBlank("   "));
  EXPECT_TRUE(IsCommentOrBlank(" ; CALL H-ROUTE"));
  // Only ";" opens a comment, so a line with "#" is judged as an entry.
  EXPECT_FALSE(IsCommentOrBlank("# not a comment"));
}

}  // namespace
}  // namespace tarnwell::list
