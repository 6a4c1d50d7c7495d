/*
 * Checks how ParseHrouteLine sorts lines by their first mark: V and P give an Entry, # gives a
 * Drop, an empty line a Skip and another shape a Fault.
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
  EXPECT_EQ(ParseHrouteLine("# K7ZS.OR.USA.NOAM").kind, Parsed::Kind::Drop);
  EXPECT_EQ(ParseHrouteLine("").kind, Parsed::Kind::Skip);
}

TEST(ParseHrouteLine, ReportsLinesOfAnotherShape) {
  // In turn: an unknown mark, two blanks, no blank, no route, and a word not accepted as a call
  // sign.
  for (const char* line :
       {"X N6RME.#NCA.CA.USA.NOAM", "V  N6RME.CA.USA", "VN6RME.CA.USA", "V N6RME", "V NOCALL.CA.USA"}) {
    EXPECT_EQ(ParseHrouteLine(line).kind, Parsed::Kind::Fault) << line;
  }
}

}  // namespace
}  // namespace tarnwell::list
