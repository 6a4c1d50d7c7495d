/*
 * Checks how several entries for one BBS become one. IsNewer ranks two entries, Merge combines the
 * newer with the older, and the table test expects the same results from entries added one after
 * another. The date decides first, but an older entry can still fill in a route or a place.
 */
#include "list/merge_rule.h"

#include <gtest/gtest.h>

#include "list/bbs_table.h"

namespace tarnwell::list {
namespace {

Entry Dated(std::vector<std::string> route, std::optional<std::int64_t> date, std::string city = {}) {
  return {.call = "N0JAL", .route = std::move(route), .city = std::move(city), .date = date};
}

TEST(IsNewer, ByDateThenByReadingOrder) {
  // The flag counts only where the dates leave a tie: it is false here and true on the next line,
  // yet the date decides both.
  EXPECT_TRUE(IsNewer(Dated({}, 200), Dated({}, 100), false));
  EXPECT_FALSE(IsNewer(Dated({}, 100), Dated({}, 200), true));
  EXPECT_TRUE(IsNewer(Dated({}, 1), Dated({}, std::nullopt), false));  // any date beats none
  EXPECT_FALSE(IsNewer(Dated({}, std::nullopt), Dated({}, 1), true));
  EXPECT_TRUE(IsNewer(Dated({}, std::nullopt), Dated({}, std::nullopt), true));
  EXPECT_FALSE(IsNewer(Dated({}, 5), Dated({}, 5), false));
}

TEST(Merge, KeepsTheMoreCompleteRouteThatAgrees) {
  const Entry newer = Dated({"OR", "USA", "NOAM"}, 200);
  const Entry fuller = Dated({"#WOR", "OR", "USA", "NOAM"}, 100, "SALEM");
  // All parts of the newer route stand in the older one in the same order, so the older route,
  // with #WOR in front, is taken as the fuller one while the date stays 200.
  EXPECT_EQ(Merge(newer, fuller).route, fuller.route);
  EXPECT_EQ(Merge(newer, fuller).city, "SALEM");  // the newer one has no place
  EXPECT_EQ(Merge(newer, fuller).date, 200);
  // A BBS that moved: the newer route wins, however short.
  EXPECT_EQ(Merge(Dated({"WA", "USA"}, 200), fuller).route, (std::vector<std::string>{"WA", "USA"}));
}

TEST(Merge, TakesThePlaceAsAWholeAndTheGridOnItsOwn) {
  // The newer entry has a city but neither state nor zip. Filling those from SALEM would mix two
  // places, so they stay empty.
  Entry newer{.call = "N0JAL", .route = {"OR", "USA"}, .city = "DAMASCUS", .date = 2};
  Entry older{.call = "N0JAL",
              .route = {"OR", "USA"},
              .grid = "CN85SJ",
              .city = "SALEM",
              .state = "OR",
              .zip = "97301",
              .date = 1};
  const Entry merged = Merge(newer, older);
  EXPECT_EQ(merged.city, "DAMASCUS");
  EXPECT_EQ(merged.zip, "");  // not the zip of another place
  EXPECT_EQ(merged.state, "");
  EXPECT_EQ(merged.grid, "CN85SJ");
}

TEST(BbsTable, KeepsOneEntryPerBbsSortedAndDropsThoseWithoutARoute) {
  BbsTable table;
  table.Add({.call = "N6RME", .route = {"CA", "USA", "NOAM"}, .date = 100});
  table.Add({.call = "K7ZS", .route = {"OR", "USA", "NOAM"}});
  // Older by date but with a fuller route: it gives its route, and the date stays 100.
  table.Add({.call = "N6RME", .route = {"#NCA", "CA", "USA", "NOAM"}, .date = 50});
  table.Add({.call = "KR8ZY"});
  table.Add({.call = "K7ZS", .route = {"WA", "USA", "NOAM"}});  // read later, no dates: this one
  ImportCounts counts;
  const std::vector<Entry> sorted = table.Sorted(counts);
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(sorted[0].call, "K7ZS");
  EXPECT_EQ(sorted[0].route, (std::vector<std::string>{"WA", "USA", "NOAM"}));
  EXPECT_EQ(sorted[1].call, "N6RME");
  EXPECT_EQ(sorted[1].route, (std::vector<std::string>{"#NCA", "CA", "USA", "NOAM"}));
  EXPECT_EQ(sorted[1].date, 100);
  // Five entries for three calls: N6RME and K7ZS each take in a second one, which makes two
  // merges, and KR8ZY is counted as dropped.
  EXPECT_EQ(table.merged(), 2u);
  EXPECT_EQ(counts.dropped, (std::map<std::string, std::size_t>{{"without a route", 1}}));
}

}  // namespace
}  // namespace tarnwell::list
