/*
 * Feeds lists of station lines to ListFixer and checks the lines it writes, the input position
 * each line carries and the reports it makes. The lines go in one by one through AddLine, and a
 * single Finish then returns the whole result, because merging and sorting need the full list. The
 * first tests pin exact output for small lists. The last three run the shared fixtures and check
 * rules instead: what CheckLine and DuplicateCalls still find must have been reported, route parts
 * and place words must survive, and a search that found the line before must find it after.
 */
#include "list/list_fixer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/ascii_fold.h"
#include "core/match_record.h"
#include "core/prepare_search_key.h"
#include "list/line_checks.h"
#include "list/list_line_fixtures.h"

namespace tarnwell::list {
namespace {

// Keeps the reports in the order Finish gave them, so the tests that compare the whole vector pin
// the order as well as the wording. Reports of mended lines have left unset and are skipped.
std::vector<std::string> Left(const ListFixer::Result& result) {
  std::vector<std::string> left;
  for (const FixReport& report : result.reports) {
    if (report.left) left.push_back(report.where + ": " + report.call + ": " + report.text);
  }
  return left;
}

// Positions count from 1 and include comments and blank lines, so the ninth string is "l:9" even
// when an earlier one is dropped from the output.
ListFixer::Result Fix(const std::vector<std::string>& lines) {
  ListFixer fixer;
  std::size_t number = 0;
  for (const std::string& line : lines) fixer.AddLine(line, "l:" + std::to_string(++number));
  return fixer.Finish();
}

TEST(ListFixer, MendsMergesSortsAndLeavesWhatItCannotDecide) {
  const ListFixer::Result result = Fix({
      "; my list",
      "W9JUN  .W9JUN.#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }",
      "",
      "N6RME  .CA.USA.NA { EL DORADO CA 95623 }",
      "N6RME  .#NCA.CA.USA.NOAM.",
      "K7ZS  .OR.USA.NOAM { SALEM OR }",
      "K7ZS  .WA.USA.NOAM { SEATTLE WA }",
      "KR8ZY  { NOWHERE }",
      "W9JUN  .#SEIN.IN.US.NOAM.",
  });
  // US and NA stay as the BBSs wrote them, so the two routes of N6RME
  // disagree.
  EXPECT_EQ(result.lines, (std::vector<std::string>{
                              "; my list",
                              "K7ZS  .OR.USA.NOAM { SALEM OR }",
                              "K7ZS  .WA.USA.NOAM { SEATTLE WA }",
                              "N6RME  .CA.USA.NA { EL DORADO CA 95623 }",
                              "N6RME  .#NCA.CA.USA.NOAM",
                              "W9JUN  .#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }",
                              "KR8ZY  { NOWHERE }",
                          }));
  // Runs parallel to lines. The comment line has an empty position. W9JUN came in as l:2 and l:9;
  // without the repeated call sign and the final dot their routes are equal, so one line is
  // written, with the place from l:2 and the position l:9. KR8ZY has no route and comes after the
  // sorted lines, although K sorts before N and W.
  EXPECT_EQ(result.wheres, (std::vector<std::string>{"", "l:6", "l:7", "l:4", "l:5", "l:9", "l:8"}));
  // Reports of lines left as they are come first, in input order; the findings in written lines
  // follow in output order. When two routes disagree, only the later line is reported, and it
  // names the earlier one.
  EXPECT_EQ(
      Left(result),
      (std::vector<std::string>{
          "l:5: N6RME: left as it is: its route disagrees with that of l:4, and which one is "
          "right cannot be told",
          "l:7: K7ZS: left as it is: its route disagrees with that of l:6, and which one is "
          "right cannot be told",
          "l:8: KR8ZY: left as it is: no route after the call sign",
          "l:4: N6RME: left: NA in the route, where most BBSs write NOAM: the H-route search for NOAM does "
          "not find this line",
          "l:5: N6RME: left: no location group: the state, city and zip searches never find this line",
          "l:9: W9JUN: left: US in the route, where most BBSs write USA: the H-route search for USA does not "
          "find this line",
      }));
}

TEST(ListFixer, ReportsWhatItLeavesInALineItWrites) {
  ListFixer fixer;
  fixer.AddLine("9A1AA  .#ZG.HRV.EURO", "l:1");
  const ListFixer::Result result = fixer.Finish();
  EXPECT_EQ(result.lines, std::vector<std::string>{"9A1AA  .#ZG.HRV.EURO"});
  EXPECT_EQ(Left(result),
            (std::vector<std::string>{
                "l:1: 9A1AA: left: begins with a digit or punctuation: only a route search finds this line",
                "l:1: 9A1AA: left: no location group: the state, city and zip searches never find this "
                "line",
            }));
}

TEST(ListFixer, KeepsEuAndEuroAsTheBbssCallThemselves) {
  const ListFixer::Result result =
      Fix({"DB0FHN  .#BAY.DEU.EU { N\xDCRNBERG }", "GB7BPQ  .#23.GBR.EURO { LONDON }", "F6FBB  .FMLR.FRA.EU.",
           "LA1B  .#BRG.NOR.EU { BERGEN }"});
  EXPECT_EQ(result.lines,
            (std::vector<std::string>{"DB0FHN  .#BAY.DEU.EU { N\xDCRNBERG }", "F6FBB  .FMLR.FRA.EU",
                                      "GB7BPQ  .#23.GBR.EURO { LONDON }", "LA1B  .#BRG.NOR.EU { BERGEN }"}));
}

TEST(ListFixer, KeepsAStateOfThreeLettersOnce) {
  // The two VK2TV lines become one because the call sign at the end of the second route is
  // dropped. VK4XX keeps OC before AUS: the parts of a route are not reordered.
  const ListFixer::Result result =
      Fix({"VK2AAB  .#SYD.NSW.AUS.OC { SYDNEY NSW 2000 }", "VK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }",
           "VK2TV  .QF68JX.#MNC.NSW.AUS.OC.VK2TV", "VK3XX  .#MEL.VIC.AUS.OC { VIC }",
           "VK4XX  .#BNE.QLD.OC.AUS { BRISBANE QLD 4000 }"});
  EXPECT_EQ(result.lines, (std::vector<std::string>{"VK2AAB  .#SYD.NSW.AUS.OC { SYDNEY NSW 2000 }",
                                                    "VK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }",
                                                    "VK3XX  .#MEL.VIC.AUS.OC { VIC }",
                                                    "VK4XX  .#BNE.QLD.OC.AUS { BRISBANE QLD 4000 }"}));
}

TEST(ListFixer, LeavesALineWhoseGroupItCannotReadAsItIsAndSaysSo) {
  // Both lines have the same route, yet they are not merged, since the group with the control byte
  // cannot be read. That line also moves behind the readable one, though it came in first.
  const ListFixer::Result result = Fix({"F6IQF  .FRPA.FRA.EURO { PARIS\x01 }", "F6IQF  .FRPA.FRA.EURO"});
  EXPECT_EQ(result.lines,
            (std::vector<std::string>{"F6IQF  .FRPA.FRA.EURO", "F6IQF  .FRPA.FRA.EURO { PARIS\x01 }"}));
  const std::vector<std::string> left = Left(result);
  EXPECT_NE(std::find(left.begin(), left.end(),
                      "l:1: F6IQF: left as it is: the location group holds the control byte 0x01"),
            left.end());
}

TEST(ListFixer, TakesAByteOrderMarkAwayAndSaysSo) {
  // A hex escape takes in every hex digit that follows it, so these literals work only because ";"
  // and "G" are not hex digits. A call sign starting with a digit or A to F would need the literal
  // split after \xBF.
  const ListFixer::Result result = Fix({"\xEF\xBB\xBF; Europe", "LA1B  .#BRG.NOR.EU { BERGEN }",
                                        "\xEF\xBB\xBFGB7BPQ  .#23.GBR.EURO { LONDON }"});
  EXPECT_EQ(result.lines, (std::vector<std::string>{"; Europe", "GB7BPQ  .#23.GBR.EURO { LONDON }",
                                                    "LA1B  .#BRG.NOR.EU { BERGEN }"}));
  std::vector<std::string> mended;
  for (const FixReport& report : result.reports) {
    if (!report.left) mended.push_back(report.where + ": " + report.call + ": " + report.text);
  }
  // A comment line has no call sign, hence the empty field in "l:1: : mended".
  EXPECT_EQ(mended,
            (std::vector<std::string>{
                "l:1: : mended: begins with a byte-order mark (EF BB BF), which the searches take for part "
                "of the call sign",
                "l:3: GB7BPQ: mended: begins with a byte-order mark (EF BB BF), which the searches take for "
                "part of the call sign: the route search GB7BPQ* does not find this line",
            }));
  EXPECT_TRUE(Left(result).empty());
}

// Every list of the fixtures (each line alone, each list, and all lines in
// one list), fixed.
std::vector<std::pair<std::vector<std::string>, ListFixer::Result>> FixedFixtures() {
  std::vector<std::pair<std::vector<std::string>, ListFixer::Result>> fixed;
  std::vector<std::string> all;
  for (const test::LineFixture& fixture : test::LineFixtures()) {
    fixed.emplace_back(std::vector<std::string>{fixture.line}, Fix({fixture.line}));
    all.push_back(fixture.line);
  }
  for (const test::ListFixture& list : test::ListFixtures()) {
    fixed.emplace_back(list.lines, Fix(list.lines));
    all.insert(all.end(), list.lines.begin(), list.lines.end());
  }
  // In the joint list, call signs from different fixtures meet, such as the K7ZS lines with OR and
  // with WA, so merging and disagreeing routes are tested beyond the small lists.
  fixed.emplace_back(all, Fix(all));
  return fixed;
}

TEST(ListFixer, WritesNoLineThatCheckReportsUnlessItSaidSo) {
  for (const auto& [input, result] : FixedFixtures()) {
    ASSERT_EQ(result.lines.size(), result.wheres.size());
    // Remembers the lines it has seen, so each result needs a fresh one, fed in output order;
    // sharing it would report repeats across unrelated lists.
    DuplicateCalls duplicates;
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
      const std::string& line = result.lines[i];
      if (IsCommentOrBlank(line)) continue;
      std::vector<Finding> findings = CheckLine(line);
      for (Finding& finding : duplicates.See(line, i + 1)) findings.push_back(std::move(finding));
      const std::string& where = result.wheres[i];
      // Matches only the start of a report's text, because a report may go on after the words
      // looked for, and only reports that carry this line's position.
      const auto said = [&](const std::string& text) {
        return std::any_of(result.reports.begin(), result.reports.end(), [&](const FixReport& report) {
          return report.left && report.where == where && report.text.starts_with(text);
        });
      };
      for (const Finding& finding : findings) {
        const bool duplicate =
            finding.kind == FindingKind::OtherRoute || finding.kind == FindingKind::RepeatedLine;
        // A finding is excused if it was reported word for word after "left: ", or if the whole
        // line was left as it is. KR8ZY without a route passes the second way.
        EXPECT_TRUE(said("left: " + finding.message) || said("left as it is") ||
                    (duplicate && said("left as it is: its route disagrees")))
            << where << " '" << line << "': " << finding.message;
      }
    }
  }
}

// The parts of a line's route and the words of its location group, as a
// user sees them: what --fix must keep.
struct Seen {
  // Upper case and in line order, without empty parts or the line's own call sign, so comparing
  // two vectors also catches a changed order.
  std::vector<std::string> parts;
  std::vector<std::string> words;
};

Seen SeenIn(std::string_view line) {
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  Seen seen;
  std::vector<std::string> fields;
  std::string word;
  // The added blank ends the last word, which would otherwise never reach fields.
  for (const char c : std::string(line) + ' ') {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) fields.push_back(FoldUpper(word));
      word.clear();
    } else {
      word += c;
    }
  }
  bool inGroup = false;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].starts_with('{')) inGroup = true;
    if (!inGroup && i == 1) {
      std::string part;
      // The added dot ends the last part in the same way. For W9JUN, ".W9JUN.#SEIN.IN" gives #SEIN
      // and IN: the empty part before the first dot and the repeated call sign are dropped.
      for (const char c : fields[i] + '.') {
        if (c != '.') {
          part += c;
        } else if (!part.empty() && part != FoldUpper(fields[0])) {
          seen.parts.push_back(part);
          part.clear();
        } else {
          part.clear();
        }
      }
    }
    // Braces are erased, so "97301}" and "97301 }" both give 97301, and a brace standing alone
    // adds no word.
    if (inGroup) {
      std::string text = fields[i];
      std::erase(text, '{');
      std::erase(text, '}');
      if (!text.empty()) seen.words.push_back(text);
    }
  }
  return seen;
}

TEST(ListFixer, KeepsEveryPartOfEachRouteAndEveryWordOfEachPlace) {
  for (const test::LineFixture& fixture : test::LineFixtures()) {
    const ListFixer::Result result = Fix({fixture.line});
    ASSERT_EQ(result.lines.size(), 1u) << fixture.name;
    const Seen before = SeenIn(fixture.line);
    const Seen after = SeenIn(result.lines[0]);
    EXPECT_EQ(after.parts, before.parts) << fixture.name << ": " << result.lines[0];
    // The words are not compared when the input has no "}" and the output has no group, so an
    // unclosed group may be dropped whole, but if one is written it must keep its words.
    if (result.lines[0].find('{') != std::string::npos || fixture.line.find('}') != std::string::npos) {
      EXPECT_EQ(after.words, before.words) << fixture.name << ": " << result.lines[0];
    }
  }
}

TEST(ListFixer, LeavesEachSearchThatFoundALineFindingIt) {
  for (const test::LineFixture& fixture : test::LineFixtures()) {
    const test::Meant& meant = fixture.meant;
    const std::string fixed = Fix({fixture.line}).lines.at(0);
    std::vector<std::pair<char, std::string>> keys{{'R', meant.call}};
    // A part that repeats the call sign goes on purpose.
    for (const std::string& part : meant.parts) {
      if (part != meant.call) keys.emplace_back('H', part);
    }
    for (const auto& [letter, key] : {std::pair{'G', meant.grid}, std::pair{'S', meant.state},
                                      std::pair{'C', meant.city}, std::pair{'Z', meant.zip}}) {
      if (!key.empty()) keys.emplace_back(letter, key);
    }
    for (const auto& [letter, key] : keys) {
      const PreparedSearch search = *PrepareSearchKey(letter, FoldUpper(key));
      // A search that missed the original line has nothing to lose and is skipped. Any outcome but
      // NotListed counts as found, before and after.
      if (MatchRecord(search.kind, search.key, fixture.line).outcome == MatchOutcome::NotListed) continue;
      EXPECT_NE(MatchRecord(search.kind, search.key, fixed).outcome, MatchOutcome::NotListed)
          << fixture.name << ": " << letter << " " << key << " found '" << fixture.line << "' but not '"
          << fixed << "'";
    }
  }
}

}  // namespace
}  // namespace tarnwell::list
