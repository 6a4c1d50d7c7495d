/*
 * Checks the rules that find list lines the searches would read otherwise than meant. CheckLine
 * looks at one line by itself, while DuplicateCalls remembers earlier lines and so has to be fed
 * in file order. CutLine splits off the call and the route, and IsCommentOrBlank tells which lines
 * hold no entry.
 */
#include "list/line_checks.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/case_name.h"

namespace tarnwell::list {
namespace {

struct CheckCase {
  const char* name;
  const char* line;
  std::vector<FindingKind> expected;
};

// GoogleTest shows the case by its name, not as bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// Keeps the order of the findings, so a test that compares kinds also fixes the order in which
// they are reported.
std::vector<FindingKind> Kinds(const std::vector<Finding>& findings) {
  std::vector<FindingKind> kinds;
  for (const Finding& finding : findings) kinds.push_back(finding.kind);
  return kinds;
}

class CheckLineTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckLineTest, FindsWhatTheSearchesReadOtherwise) {
  EXPECT_EQ(Kinds(CheckLine(GetParam().line)), GetParam().expected);
}

using enum FindingKind;
// Findings add up: DotLast lacks a location as well, and OldForms has two because US and NA count
// separately. OldContinent has one, for EU, since FRA is no old form.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckLineTest,
    ::testing::Values(
        CheckCase{"Clean", "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }", {}},
        CheckCase{"CleanWithGridAndBlanksAround", "  N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR }  ", {}},
        CheckCase{"DigitFirst", "7M3TJZ  .#KAN.JPN.ASIA { TOKYO 100 }", {RouteOnlyStart}},
        CheckCase{"PunctuationFirst", "*N6RME  .CA.USA.NOAM { EL DORADO CA }", {RouteOnlyStart}},
        CheckCase{"DotLast", "QX4IJ  .#RGN.ZZ.USA.NOAM.", {RouteOnlyEnd, NoLocation}},
        CheckCase{"NoRoute", "KR8ZY  { SOMEWHERE MI }", {NoRoute}},
        CheckCase{"NoLocation", "K7ZS  .OR.USA.NOAM", {NoLocation}},
        CheckCase{"NoBlankAfterBrace", "K7ZS  .OR.USA.NOAM {SALEM OR 97301 }", {LocationNoBlank}},
        CheckCase{"NoClosingBrace", "K7ZS  .OR.USA.NOAM { SALEM OR 97301", {LocationUnclosed}},
        CheckCase{"CallInRoute", "W9JUN  .W9JUN.#SEIN.IN.USA.NOAM { NORTH VERNON IN }", {CallInRoute}},
        CheckCase{"NoCountry", "N6RME  .#NCA.CA { EL DORADO CA }", {NoCountry}},
        CheckCase{"OldForms", "W9JUN  .#SEIN.IN.US.NA { NORTH VERNON IN }", {OldForm, OldForm}},
        CheckCase{"OldContinent", "F6IQF  .FRPA.FRA.EU { PARIS }", {OldForm}}),
    test::CaseName{});

TEST(CutLine, TakesTheCallAndTheFirstRunAfterABlankThatBeginsWithADot) {
  // The route keeps its leading dot and ends at the next blank, so nothing of the location group
  // gets into it.
  const LineFields fields = CutLine("  N6RME   .#NCA.CA.USA.NOAM { X.Y }");
  EXPECT_EQ(fields.call, "N6RME");
  EXPECT_EQ(fields.route, ".#NCA.CA.USA.NOAM");
  EXPECT_EQ(CutLine("KR8ZY").route, "");
}

TEST(DuplicateCalls, TellsTheSameRouteFromAnother) {
  DuplicateCalls seen;
  EXPECT_TRUE(seen.See("K7ZS", ".OR.USA.NOAM", 3).empty());
  EXPECT_TRUE(seen.See("N6RME", ".CA.USA.NOAM", 4).empty());
  const std::vector<Finding> again = seen.See("K7ZS", ".OR.USA.NOAM", 9);
  ASSERT_EQ(Kinds(again), std::vector<FindingKind>{RepeatedLine});
  EXPECT_EQ(again[0].message, "listed again, as on line 3: the route search stops at that one");
  const std::vector<Finding> other = seen.See("K7ZS", ".WA.USA.NOAM", 12);
  ASSERT_EQ(Kinds(other), std::vector<FindingKind>{OtherRoute});
  EXPECT_EQ(other[0].message, "also on line 3 with another route (.OR.USA.NOAM)");
}

TEST(IsCommentOrBlank, SkipsCommentsAndEmptyLinesOnly) {
  EXPECT_TRUE(IsCommentOrBlank("   "));
  EXPECT_TRUE(IsCommentOrBlank(" ; CALL H-ROUTE"));
  // In a list only a semicolon opens a comment; # marks a deleted entry in the learned routes,
  // which is another format.
  EXPECT_FALSE(IsCommentOrBlank("# not a comment"));
}

}  // namespace
}  // namespace tarnwell::list
