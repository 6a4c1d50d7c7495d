/*
 * Matches prepared keys against four fixed lines, reads the call that opens a line, and drops
 * lines whose call is already listed. A search goes through PrepareSearchKey to MatchLines, which
 * fills a FoundLines; Take then hands over the outcome. A CallSet is filled with Add and sealed
 * before Contains or LinesNotListed asks it.
 */
#include "bbs/found_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prepare_search_key.h"

namespace tarnwell::bbs {
namespace {

// KA6XYZ stands here twice, so a search that stops at its first line gives another count than one
// that goes on.
const std::vector<std::string> kLines = {
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }",
    "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }",
    "W6ABC  .CM97.#NCA.CA.USA.NOAM { SAN JOSE CA 95113 }",
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95815 }",
};

// The prepared key is dereferenced unchecked, so callers must pass a key that PrepareSearchKey
// accepts.
SearchOutcome Search(char letter, const std::string& key, std::size_t maxLines, bool* routeFound = nullptr) {
  FoundLines found({letter, key}, maxLines);
  const PreparedSearch prepared = *PrepareSearchKey(letter, key);
  const bool stopped = MatchLines(prepared.kind, prepared.key, kLines, found);
  if (routeFound != nullptr) *routeFound = stopped;
  return std::move(found).Take();
}

TEST(MatchLinesTest, KeepsTheFirstLinesAndCountsThemAll) {
  const SearchOutcome outcome = Search('S', "CA", 2);
  EXPECT_EQ(outcome.found, 4u);
  EXPECT_EQ(outcome.lines, (std::vector<std::string>{kLines[0], kLines[1]}));
}

TEST(MatchLinesTest, AnExactRouteEndsTheSearchAtTheFirstLine) {
  bool routeFound = false;
  const SearchOutcome outcome = Search('R', "KA6XYZ", 10, &routeFound);
  EXPECT_TRUE(routeFound);
  EXPECT_EQ(outcome.lines, std::vector<std::string>{kLines[0]});
}

TEST(MatchLinesTest, ARoutePrefixGoesOn) {
  // Starts as true, so the check below fails unless MatchLines really returned false.
  bool routeFound = true;
  const SearchOutcome outcome = Search('R', "KA6*", 10, &routeFound);
  EXPECT_FALSE(routeFound);
  EXPECT_EQ(outcome.found, 2u);
}

TEST(CallOfLineTest, IsTheFirstWord) {
  EXPECT_EQ(CallOfLine("  ka6xyz  .#NCA.CA.USA.NOAM"), "ka6xyz");
  EXPECT_EQ(CallOfLine("N0TST\t.#NCA"), "N0TST");
  EXPECT_EQ(CallOfLine(""), "");
}

TEST(LinesNotListedTest, LeavesOutTheBbssTheListsName) {
  CallSet listed;
  listed.Add("ka6xyz");
  listed.Add("W6ABC");
  listed.Seal();
  EXPECT_EQ(LinesNotListed(kLines, listed), std::vector<std::string>{kLines[1]});
}

TEST(CallSetTest, HoldsCallsWithoutRegardToCaseShortAndLong) {
  CallSet calls;
  EXPECT_TRUE(calls.empty());
  for (const char* call : {"N0TST", "db0xyz", "W6USR-15", "A", "", "N0TST"}) calls.Add(call);
  calls.Seal();
  EXPECT_FALSE(calls.empty());
  for (const char* call : {"N0TST", "DB0XYZ", "Db0Xyz", "w6usr-15", "A", ""}) EXPECT_TRUE(calls.Contains(call)) << call;
  for (const char* call : {"N0TS", "N0TSTX", "DB0XY", "W6USR-1", "B", "AA"})
    EXPECT_FALSE(calls.Contains(call)) << call;
  // The length is given so that the NUL counts: these two bytes must not pass for the one-byte
  // call A, which is in the set.
  EXPECT_FALSE(calls.Contains(std::string_view("\0A", 2)));
}

}  // namespace
}  // namespace tarnwell::bbs
