/*
 * Checks the reader of learned routes, whose lines hold a status letter, a blank and a BBS with
 * its route. V and P lines give entries and # lines are dropped. The route may follow the call
 * sign directly or after one blank, and LooksLikeHroute must accept both forms that
 * ParseHrouteLine reads.
 */
#include "list/hroute_line.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

TEST(ParseHrouteLine, ReadsLiveAndProtectedRoutesAndDropsDeletedOnes) {
  const Parsed live = ParseHrouteLine("V N6RME.#NCA.CA.USA.NOAM");
  ASSERT_EQ(live.kind, Parsed::Kind::Entry);
  EXPECT_EQ(live.entry, (Entry{.call = "N6RME", .route = {"#NCA", "CA", "USA", "NOAM"}}));
  const Parsed kept = ParseHrouteLine("P F6IQF.FRPA.FRA.EU");
  ASSERT_EQ(kept.kind, Parsed::Kind::Entry);
  EXPECT_EQ(kept.entry.route, (std::vector<std::string>{"FRPA", "FRA", "EU"}));
  // Drop and Skip differ: a deleted route is an entry that is counted as dropped, an empty line is
  // nothing.
  EXPECT_EQ(ParseHrouteLine("# K7ZS.OR.USA.NOAM").kind, Parsed::Kind::Drop);
  EXPECT_EQ(ParseHrouteLine("").kind, Parsed::Kind::Skip);
}

TEST(ParseHrouteLine, ReadsTheRouteAfterTheCallAndABlank) {
  // The shape of a terminal program's route list: status, call, route.
  const Parsed line = ParseHrouteLine("P IK1GKJ .IK1MSL.IPIE.ITA.EU");
  ASSERT_EQ(line.kind, Parsed::Kind::Entry) << line.why;
  EXPECT_EQ(line.entry, (Entry{.call = "IK1GKJ", .route = {"IK1MSL", "IPIE", "ITA", "EU"}}));
  EXPECT_TRUE(LooksLikeHroute("P IK1GKJ .IK1MSL.IPIE.ITA.EU"));
  EXPECT_TRUE(LooksLikeHroute("V N6RME.#NCA.CA.USA.NOAM"));
  // Without a route, or without the "." that must open a route standing after a blank, the line
  // does not pass for this format.
  EXPECT_FALSE(LooksLikeHroute("P ITA"));
  EXPECT_FALSE(LooksLikeHroute("P IK1GKJ IK1MSL.IPIE.ITA.EU"));
}

TEST(ParseHrouteLine, ReportsLinesOfAnotherShapeSayingWhatIsWrong) {
  struct Case {
    const char* line;
    const char* why;
  };
  // The call sign is judged before the route: "P ITA" lacks a route as well, but is told as no
  // call sign, while "V N6RME" gets as far as the missing route. Whether the first word holds a
  // "." decides how a later blank is told: "N6RME.CA .USA" has a blank inside its address, "IK1GKJ
  // .IK1MSL .IPIE.ITA.EU" has a word too many.
  const Case cases[] = {
      {"X N6RME.#NCA.CA.USA.NOAM", "the line does not begin with a status letter (V, P or #)"},
      {"V  N6RME.CA.USA", "more than one blank after the status letter"},
      {"VN6RME.CA.USA", "no blank after the status letter"},
      {"V N6RME", "no route after the call sign"},
      {"P ITA", "the BBS ITA is no call sign"},
      {"V NOCALL.CA.USA", "the BBS NOCALL is no call sign"},
      {"P IK1GKJ IK1MSL.IPIE.ITA.EU", "the route after the call sign does not begin with \".\""},
      {"P IK1GKJ .IK1MSL .IPIE.ITA.EU",
       "more than an address, or a call sign and a route, after the status letter"},
      {"V N6RME.CA .USA", "a blank inside the address"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = ParseHrouteLine(c.line);
    EXPECT_EQ(parsed.kind, Parsed::Kind::Fault) << c.line;
    EXPECT_EQ(parsed.why, c.why) << c.line;
  }
}

}  // namespace
}  // namespace tarnwell::list
