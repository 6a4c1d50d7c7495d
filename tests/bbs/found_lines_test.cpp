#include "bbs/found_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prepare_search_key.h"

namespace tarnwell::bbs {
namespace {

const std::vector<std::string> kLines = {
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }",
    "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }",
    "W6ABC  .CM97.#NCA.CA.USA.NOAM { SAN JOSE CA 95113 }",
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95815 }",
};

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
  bool routeFound = true;
  const SearchOutcome outcome = Search('R', "KA6*", 10, &routeFound);
  EXPECT_FALSE(routeFound);
  EXPECT_EQ(outcome.found, 2u);
}

TEST(CallOfLineTest, IsTheFirstWordFolded) {
  EXPECT_EQ(CallOfLine("  ka6xyz  .#NCA.CA.USA.NOAM"), "KA6XYZ");
  EXPECT_EQ(CallOfLine("N0TST\t.#NCA"), "N0TST");
  EXPECT_EQ(CallOfLine(""), "");
}

TEST(LinesNotListedTest, LeavesOutTheBbssTheListsName) {
  EXPECT_EQ(LinesNotListed(kLines, {"KA6XYZ", "W6ABC"}), std::vector<std::string>{kLines[1]});
}

}  // namespace
}  // namespace tarnwell::bbs
