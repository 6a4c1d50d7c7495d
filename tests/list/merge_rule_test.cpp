/*
 * Checks how several entries for one call sign become one, first on a pair through Merge(newer,
 * older), then through BbsTable, which collects entries as they are read. Known does one such
 * reading and ExpectInEveryOrder repeats it for the permutations of the input, so the result may
 * depend on the dates but not on the order of the Add calls. Place, zip and grid can each come
 * from a different entry.
 */
#include "list/merge_rule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "list/bbs_table.h"

namespace tarnwell::list {
namespace {

// The call is fixed, so entries made here are for the same BBS and differ only in route, date and
// city.
Entry Dated(std::vector<std::string> route, std::optional<std::int64_t> date, std::string city = {}) {
  return {.call = "N0JAL", .route = std::move(route), .city = std::move(city), .date = date};
}

TEST(Merge, KeepsTheMoreCompleteRouteThatAgrees) {
  const Entry newer = Dated({"OR", "USA", "NOAM"}, 200);
  const Entry fuller = Dated({"#WOR", "OR", "USA", "NOAM"}, 100, "SALEM");
  // OR, USA, NOAM stand in the same order inside the older route, so the two agree and the older,
  // longer one is kept.
  EXPECT_EQ(Merge(newer, fuller).route, fuller.route);
  EXPECT_EQ(Merge(newer, fuller).city, "SALEM");  // the newer one has no place
  EXPECT_EQ(Merge(newer, fuller).date, 200);
  // A BBS that moved: the newer route wins, however short.
  EXPECT_EQ(Merge(Dated({"WA", "USA"}, 200), fuller).route, (std::vector<std::string>{"WA", "USA"}));
}

TEST(Merge, TakesEachFieldFromTheNewerWhereItHasOne) {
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
  EXPECT_EQ(merged.state, "");  // the state goes with its city
  // Zip and grid are filled in one by one, unlike the state: 97301 stays although SALEM, the city
  // it came with, lost.
  EXPECT_EQ(merged.zip, "97301");
  EXPECT_EQ(merged.grid, "CN85SJ");
}

// The one BBS that `entries` make, read in their order.
Entry Known(const std::vector<Entry>& entries) {
  BbsTable table;
  for (const Entry& entry : entries) table.Add(entry);
  ImportCounts counts;
  const std::vector<Entry> sorted = table.Sorted(counts);
  // Any number of BBSs but one gives an empty Entry, which then fails the comparison with the
  // expected one.
  return sorted.size() == 1 ? sorted.front() : Entry{};
}

// Every order of `entries` gives `expected`.
void ExpectInEveryOrder(std::vector<Entry> entries, const Entry& expected) {
  // next_permutation reaches all orders only when it starts from the smallest, so the sort comes
  // first and uses the same comparison. Call and state are not in the key: entries that differ in
  // these alone would count as equal and not be swapped.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.date, a.route, a.city, a.zip, a.grid) <
           std::tie(b.date, b.route, b.city, b.zip, b.grid);
  });
  // The body runs before the first step, so the sorted order is tested too; three distinct entries
  // give 6 runs.
  do {
    EXPECT_EQ(Known(entries), expected)
        << "first " << entries.front().city << entries.front().date.value_or(-1);
  } while (std::next_permutation(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.date, a.route, a.city, a.zip, a.grid) <
           std::tie(b.date, b.route, b.city, b.zip, b.grid);
  }));
}

// Unix seconds at midnight UTC of the day in each name: 14 days lie between the first two, 14 *
// 86400 = 1209600, and 15 between the last two.
constexpr std::int64_t k20261201 = 1796083200, k20261215 = 1797292800, k20261230 = 1798588800;

TEST(KnownBbs, APlaceIsDatedByTheEntryThatGaveIt) {
  // A user's entry of the 30th names the BBS and no place: it dates no place.
  const std::vector<Entry> entries{
      {.call = "W1ABC", .route = {"#WMA", "MA", "USA", "NOAM"}, .city = "SPRINGFIELD", .date = k20261201},
      {.call = "W1ABC", .route = {"#WMA", "MA", "USA", "NOAM"}, .date = k20261230},
      {.call = "W1ABC", .route = {"#WMA", "MA", "USA", "NOAM"}, .city = "NORTHAMPTON", .date = k20261215},
  };
  // The place needs a date of its own for this. If the 1st and the 30th met first and SPRINGFIELD
  // took over the 30th, it would wrongly beat NORTHAMPTON of the 15th in that order.
  ExpectInEveryOrder(
      entries,
      {.call = "W1ABC", .route = {"#WMA", "MA", "USA", "NOAM"}, .city = "NORTHAMPTON", .date = k20261230});
}

TEST(KnownBbs, ANewerEntryWithoutAFieldLeavesItAsAnOlderOneGaveIt) {
  // The white pages gave the zip; a newer R: line gives the place without one.
  const std::vector<Entry> entries{
      {.call = "KA6XYZ",
       .route = {"#NCA", "CA", "USA", "NOAM"},
       .city = "SACRAMENTO",
       .zip = "95814",
       .date = k20261201},
      {.call = "KA6XYZ", .route = {"CA", "USA", "NOAM"}, .city = "SACRAMENTO", .date = k20261215},
      {.call = "KA6XYZ", .route = {"#NCA", "CA", "USA", "NOAM"}, .grid = "CM98HO", .date = k20261230},
  };
  ExpectInEveryOrder(entries, {.call = "KA6XYZ",
                               .route = {"#NCA", "CA", "USA", "NOAM"},
                               .grid = "CM98HO",
                               .city = "SACRAMENTO",
                               .zip = "95814",
                               .date = k20261230});
}

TEST(KnownBbs, TakesTheNewestRouteOrTheMoreCompleteOneThatHoldsIt) {
  const Entry moved{.call = "K7ZS", .route = {"#SEA", "WA", "USA", "NOAM"}, .date = k20261215};
  const Entry before{.call = "K7ZS", .route = {"#WOR", "OR", "USA", "NOAM"}, .date = k20261201};
  const Entry shortNewest{.call = "K7ZS", .route = {"WA", "USA", "NOAM"}, .date = k20261230};
  // The newest route lies within the one of the 15th, so that fuller route is kept, under the
  // newest date.
  ExpectInEveryOrder({moved, before, shortNewest}, {.call = "K7ZS", .route = moved.route, .date = k20261230});
  // The older route has OR where the newest has WA, so it does not hold the newest and the short
  // one stays.
  ExpectInEveryOrder({before, shortNewest}, {.call = "K7ZS", .route = shortNewest.route, .date = k20261230});
  // Undated routes are older than any dated one.
  const Entry undated{.call = "K7ZS", .route = {"#WOR", "OR", "USA", "NOAM", "X"}};
  ExpectInEveryOrder({undated, shortNewest}, {.call = "K7ZS", .route = shortNewest.route, .date = k20261230});
}

TEST(KnownBbs, OfEntriesOfTheSameDateOneGivesAllItHasWhateverTheirOrder) {
  const std::vector<Entry> sameDay{
      {.call = "N4ZKF", .route = {"FL", "USA"}, .city = "PALATKA", .zip = "32177", .date = k20261201},
      {.call = "N4ZKF", .route = {"FL", "USA"}, .city = "EAST PALATKA", .zip = "32131", .date = k20261201}};
  // Which entry wins is left open; the first reading sets the measure for the other order.
  const Entry first = Known(sameDay);
  // City and zip must come from the same entry: PALATKA with 32131 would mix two places.
  EXPECT_TRUE((first.city == "PALATKA" && first.zip == "32177") ||
              (first.city == "EAST PALATKA" && first.zip == "32131"))
      << first.city << " " << first.zip;
  ExpectInEveryOrder(sameDay, first);
  // Undated list lines likewise: one of the two routes, whichever comes first.
  const std::vector<Entry> undated{{.call = "K7ZS", .route = {"OR", "USA", "NOAM"}, .city = "SALEM"},
                                   {.call = "K7ZS", .route = {"WA", "USA", "NOAM"}, .city = "SEATTLE"}};
  const Entry either = Known(undated);
  EXPECT_TRUE((either.city == "SALEM" && either.route == undated[0].route) ||
              (either.city == "SEATTLE" && either.route == undated[1].route))
      << either.city;
  ExpectInEveryOrder(undated, either);
}

TEST(BbsTable, KeepsOneEntryPerBbsSortedAndDropsThoseWithoutARoute) {
  BbsTable table;
  table.Add({.call = "N6RME", .route = {"CA", "USA", "NOAM"}, .date = 100});
  table.Add({.call = "K7ZS", .route = {"OR", "USA", "NOAM"}});
  table.Add({.call = "N6RME", .route = {"#NCA", "CA", "USA", "NOAM"}, .date = 50});
  table.Add({.call = "KR8ZY"});
  table.Add({.call = "K7ZS", .route = {"#WOR", "OR", "USA", "NOAM"}});  // no dates: the more complete
  ImportCounts counts;
  const std::vector<Entry> sorted = table.Sorted(counts);
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(sorted[0].call, "K7ZS");
  EXPECT_EQ(sorted[0].route, (std::vector<std::string>{"#WOR", "OR", "USA", "NOAM"}));
  EXPECT_EQ(sorted[1].call, "N6RME");
  EXPECT_EQ(sorted[1].route, (std::vector<std::string>{"#NCA", "CA", "USA", "NOAM"}));
  EXPECT_EQ(sorted[1].date, 100);
  // Of five entries added, KR8ZY has no route, and N6RME and K7ZS each take in a second one, which
  // makes 2.
  EXPECT_EQ(table.merged(), 2u);
  EXPECT_EQ(counts.dropped, (std::map<std::string, std::size_t>{{"without a route", 1}}));
}

}  // namespace
}  // namespace tarnwell::list
