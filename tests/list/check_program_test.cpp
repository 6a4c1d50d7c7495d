// tarnwell-list check and check --fix run as programs on lists shaped like
// real ones, with tarnwell-find beside them to show that what check says of
// the searches is what they do.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "list/list_line_fixtures.h"
#include "support/program_run.h"
#include "support/child_start.h"
#include "support/temp_tree.h"

namespace tarnwell::list {
namespace {

using Outcome = ::tarnwell::test::ProgramRun;

// The ending goes after each line, the last one included, so the text never stops in an open line;
// no lines give an empty text.
std::string Joined(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += end;
  }
  return text;
}

// Each test gets a fresh tree_, and the programs are run with its root, so the tests can pass bare
// names such as list.lst and read the results back through tree_.
class CheckProgramTest : public ::testing::Test {
 protected:
  ::tarnwell::test::ProgramRun Run(const char* binary, const std::vector<std::string>& args) {
    // The binary's own path goes first, as argv[0]; the test's arguments follow it.
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    return ::tarnwell::test::RunProgram({.argv = std::move(argv)}, tree_.root());
  }
  Outcome List(const std::vector<std::string>& args) { return Run(TARNWELL_LIST_BINARY, args); }
  Outcome Find(const std::vector<std::string>& args) { return Run(TARNWELL_FIND_BINARY, args); }

  ::tarnwell::test::TempTree tree_;
};

TEST_F(CheckProgramTest, ListsEndedWithCrOrLfAloneAreReadLineByLineAsTheSearchesReadThem) {
  const std::vector<std::string> lines = {"QX1AB  .#RGN.XX.USA.NOAM { TOWNA XX 99501 }",
                                          "QX2EF  .#RGN.YY.USA.NOAM { TOWNB YY 99502 }"};
  // Were CR not taken as a line end, the whole list would be one line and the search would print
  // both entries. The match is printed with LF whichever ending the list has.
  for (const char* end : {"\r", "\n"}) {
    tree_.File("list.lst", Joined(lines, end));
    EXPECT_EQ(Find({"-S", "YY", "list.lst"}).out, lines[1] + "\n");
    const Outcome checked = List({"check", "list.lst"});
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_EQ(checked.out, "");
  }
  // One line ends with CR LF and one with LF alone, so the count in the message below must be 1.
  tree_.File("mixed.lst", lines[0] + "\r\n" + lines[1] + "\n");
  EXPECT_EQ(List({"check", "mixed.lst"}).out, "");
  // --fix writes CR LF and says how many lines ended otherwise.
  const Outcome fixed = List({"check", "--fix", "mixed.lst", "--output", "fixed.lst"});
  EXPECT_EQ(fixed.status, 0);
  EXPECT_EQ(tree_.Read("fixed.lst"), Joined(lines));
  EXPECT_EQ(fixed.err, "mixed.lst: mended: 1 line ended with LF alone; every line ends with CR LF now\n");
}

// ZZ has a "." before it and is found by the H-route search, while #RGN, first in a route without
// its leading ".", is not. Exit status 0 from the search means a line was found, 1 that none was.
TEST_F(CheckProgramTest, WhatCheckSaysOfARouteIsWhatTheHRouteAndGridSearchesDo) {
  tree_.File("list.lst", "QX1AB  #RGN.ZZ.CTRY.NOAM { TOWN ZZ 99501 }\r\n");
  EXPECT_EQ(List({"check", "list.lst"}).out,
            "list.lst:1: QX1AB: the route does not begin with \".\": the H-route search does not find #RGN\n"
            "list.lst:1: QX1AB: no blank followed by \".\": the grid search never finds this line\n");
  EXPECT_EQ(Find({"--hroute", "ZZ", "list.lst"}).status, 0);
  EXPECT_EQ(Find({"--hroute", "#RGN", "list.lst"}).status, 1);
  EXPECT_EQ(Find({"--grid", "ZZ", "list.lst"}).status, 1);
}

// NSW stands both in the route and in the location group, so the same key separates the two
// searches: -S misses the line and -H finds it. A finding also makes check itself end with status
// 1.
TEST_F(CheckProgramTest, AStateOfThreeLettersIsTold) {
  tree_.File("list.lst", "VK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }\r\n");
  const Outcome checked = List({"check", "list.lst"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(
      checked.out,
      "list.lst:1: VK2TV: the state NSW is not two letters: the state search cannot find it; the H-route "
      "search can\n");
  EXPECT_EQ(Find({"-S", "NSW", "list.lst"}).status, 1);
  EXPECT_EQ(Find({"-H", "NSW", "list.lst"}).status, 0);
}

// The route holds the parts as EURO.NLD, so the key NLD.EURO, with the country first, does not
// match them in that order.
TEST_F(CheckProgramTest, AContinentBeforeTheCountryIsTold) {
  tree_.File("list.lst", "PD0LPM  .FRL.EURO.NLD { LEEUWARDEN }\r\n");
  const Outcome checked = List({"check", "list.lst"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(
      checked.out,
      "list.lst:1: PD0LPM: the continent EURO is not the last part of the route: the H-route search for "
      "NLD.EURO does not find this line\n");
  EXPECT_EQ(Find({"-H", "NLD.EURO", "list.lst"}).status, 1);
}

TEST_F(CheckProgramTest, AByteOrderMarkIsToldAndFixTakesItAway) {
  // A hex escape in a C++ string runs on through further hex digits; here G and R are none, so
  // \xBF and \xDC end where they should. Other letters after them could change the bytes.
  tree_.File("list.lst",
             "\xEF\xBB\xBFGB7BPQ  .#23.GBR.EURO { LONDON }\r\nDB0FHN  .#BAY.DEU.EU { N\xDCRNBERG }\r\n");
  const Outcome checked = List({"check", "list.lst"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(
      checked.out,
      "list.lst:1: GB7BPQ: begins with a byte-order mark (EF BB BF), which the searches take for part of the "
      "call sign: the route search GB7BPQ* does not find this line\n");
  EXPECT_EQ(Find({"-R", "GB7BPQ*", "list.lst"}).status, 1);
  const Outcome fixed = List({"check", "--fix", "list.lst", "--output", "fixed.lst"});
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  // The output is in call sign order, so GB7BPQ moves from the first line to the second. The byte
  // DC passes through as it was, not turned into UTF-8.
  EXPECT_EQ(tree_.Read("fixed.lst"),
            "DB0FHN  .#BAY.DEU.EU { N\xDCRNBERG }\r\nGB7BPQ  .#23.GBR.EURO { LONDON }\r\n");
  EXPECT_NE(fixed.err.find("list.lst:1: GB7BPQ: mended: begins with a byte-order mark"), std::string::npos)
      << fixed.err;
  EXPECT_EQ(Find({"-R", "GB7BPQ*", "fixed.lst"}).status, 0);
}

TEST_F(CheckProgramTest, FixKeepsEuAndEuroAsTheBbssCallThemselves) {
  // The calls are already in order and the lines well formed, so --fix has nothing to move or
  // mend: the output must equal the input byte for byte and the error output stay empty.
  const std::vector<std::string> lines = {
      "DB0ABC  .#BAY.DEU.EU { BAMBERG }", "DB0FHN  .#BAY.DEU.EU { N\xDCRNBERG }",
      "F6FBB  .FMLR.FRA.EU { TOULOUSE }", "GB7BPQ  .#23.GBR.EURO { LONDON }",
      "LA1B  .#BRG.NOR.EU { BERGEN }"};
  tree_.File("list.lst", Joined(lines));
  EXPECT_EQ(List({"check", "list.lst"}).status, 0);
  const Outcome fixed = List({"check", "--fix", "list.lst", "--output", "fixed.lst"});
  EXPECT_EQ(fixed.status, 0) << fixed.err;
  EXPECT_EQ(fixed.err, "");
  EXPECT_EQ(tree_.Read("fixed.lst"), Joined(lines));
  // DEU.EU fits DB0ABC and DB0FHN, giving 2. The other EU lines have FRA or NOR before it, and
  // GB7BPQ has GBR.EURO.
  EXPECT_EQ(Find({"-c", "-H", "DEU.EU", "fixed.lst"}).out, "2\n");
}

// NSW is in the route and already in the group, so a fix that added the route's state to the group
// would write it twice. The finding cannot be mended and is reported as left.
TEST_F(CheckProgramTest, FixKeepsAStateOfThreeLettersOnce) {
  tree_.File("list.lst", "VK2AAB  .#SYD.NSW.AUS.OC { SYDNEY NSW 2000 }\r\n");
  const Outcome fixed = List({"check", "--fix", "list.lst", "--output", "fixed.lst"});
  EXPECT_EQ(tree_.Read("fixed.lst"), "VK2AAB  .#SYD.NSW.AUS.OC { SYDNEY NSW 2000 }\r\n");
  EXPECT_NE(fixed.err.find("VK2AAB: left: the state NSW is not two letters"), std::string::npos) << fixed.err;
}

// Even with status 1 the output file is written, and it holds the unreadable line unchanged. "Left
// as it is" speaks of the line as a whole, where "left:" names a single finding.
TEST_F(CheckProgramTest, FixLeavesALineWhoseGroupItCannotReadAndSaysSo) {
  tree_.File("list.lst", "F6IQF  .FRPA.FRA.EURO { PARIS\x01 }\r\n");
  const Outcome fixed = List({"check", "--fix", "list.lst", "--output", "fixed.lst"});
  EXPECT_EQ(fixed.status, 1);
  EXPECT_EQ(tree_.Read("fixed.lst"), "F6IQF  .FRPA.FRA.EURO { PARIS\x01 }\r\n");
  EXPECT_EQ(fixed.err, "list.lst:1: F6IQF: left as it is: the location group holds the control byte 0x01\n");
}

// Each fixture, and each list of them, fixed and checked again: whatever
// check still finds, --fix said it left.
TEST_F(CheckProgramTest, CheckFindsInEachFixedListOnlyWhatFixSaidItLeft) {
  // Each fixture is tried as a list of one line first; the list fixtures stay whole, because a
  // finding such as a repeated line needs its neighbours.
  std::vector<std::vector<std::string>> lists;
  for (const test::LineFixture& fixture : test::LineFixtures()) lists.push_back({fixture.line});
  for (const test::ListFixture& list : test::ListFixtures()) lists.push_back(list.lines);
  for (const std::vector<std::string>& lines : lists) {
    tree_.File("list.lst", Joined(lines));
    const Outcome fixed = List({"check", "--fix", "list.lst", "--output", "fixed.lst"});
    // Status 0 and 1 both come with a written list, so both go on to the second check; a higher
    // status stops the test, as fixed.lst could then be left from the round before.
    ASSERT_LT(fixed.status, 2) << fixed.err;
    const Outcome checked = List({"check", "fixed.lst"});
    std::istringstream found(checked.out);
    for (std::string finding; std::getline(found, finding);) {
      // fixed.lst:N: CALL: what
      const std::size_t callAt = finding.find(": ") + 2;
      // In "fixed.lst:1: VK2AAB: the state ..." the first colon has no blank after it and is
      // passed over. The call starts at 13, the text at 21, and 21 - 2 - 13 gives the call's 6
      // letters.
      const std::size_t whatAt = finding.find(": ", callAt) + 2;
      const std::string call = finding.substr(callAt, whatAt - 2 - callAt);
      const std::string what = finding.substr(whatAt);
      // Line numbers are not compared, since --fix may reorder the list; the call and the text
      // are. The closing line end keeps a finding from matching the mere start of a longer one. A
      // line left as a whole accounts for whatever is found under its call.
      const bool said = fixed.err.find(": " + call + ": left: " + what + "\n") != std::string::npos ||
                        fixed.err.find(": " + call + ": left as it is") != std::string::npos;
      EXPECT_TRUE(said) << Joined(lines) << "--fix left '" << finding << "' unsaid:\n" << fixed.err;
    }
  }
}

}  // namespace
}  // namespace tarnwell::list
