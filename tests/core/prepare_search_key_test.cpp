/*
 * Checks how PrepareSearchKey turns a kind letter and the typed text into a PreparedSearch, the
 * internal kind with its key. A table of cases fixes the key rules letter by letter, and other
 * tests cover refused letters and the kind texts. The last test walks kSearchKinds itself, so a
 * row added there is checked without a change here.
 */
#include "core/prepare_search_key.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/search_kinds.h"

namespace tarnwell {
namespace {

struct KeyCase {
  char letter;
  const char* typed;
  SearchKind kind;
  const char* key;
};

TEST(PrepareSearchKeyTest, BuildsTheInternalKindAndKey) {
  using K = SearchKind;
  // H and G keys are framed in dots without doubling typed ones, and a final "*" in G leaves the
  // closing dot off. S keeps two characters, so "ZZZ" gives " ZZ ". Z is cut at "#", then a final
  // "*" drops the closing blank: "9*#" becomes " 9". For R the "*" must be the very last character
  // typed: "QX1* " with a blank after it stays a Route, while G trims first and takes " AB* " as a
  // wildcard.
  const KeyCase cases[] = {
      {'H', "ZZ", K::HRoute, ".ZZ."},
      {'H', ".ZZ.CTRY", K::HRoute, ".ZZ.CTRY."},
      {'H', "  ", K::HRoute, "."},
      {'H', " ZZ. ", K::HRoute, ".ZZ."},
      {'G', "AB12", K::Grid, ".AB12."},
      {'G', "AB*", K::Grid, ".AB"},
      {'G', "*", K::Grid, "."},
      {'G', " AB* ", K::Grid, ".AB"},
      {'G', "A**", K::Grid, ".A*"},    // only the last "*" is the wildcard
      {'G', "A*B", K::Grid, ".A*B."},  // a "*" inside is an ordinary character
      {'G', "   ", K::Grid, "."},
      {'C', " TESTVILLE ", K::City, "TESTVILLE"},
      {'C', "TESTVILLE HEIGHTS", K::City, "TESTVILLE HEIGHTS"},
      {'C', "   ", K::City, ""},
      {'S', "ZZ", K::State, " ZZ "},
      {'S', "ZZZ", K::State, " ZZ "},
      {'S', "Z", K::State, " Z "},
      {'S', "  YY  ", K::State, " YY "},
      {'S', "  ", K::State, "  "},
      {'Z', "99501", K::Zip, " 99501 "},
      {'Z', "995*", K::Zip, " 995"},
      {'Z', "99#01", K::Zip, " 99"},
      {'Z', "99#", K::Zip, " 99"},
      {'Z', "*99", K::Zip, " *99 "},
      {'Z', "#9*", K::Zip, " "},
      {'Z', "9*#", K::Zip, " 9"},
      {'Z', " ", K::Zip, "  "},
      {'R', "QX1AB", K::Route, "QX1AB  "},
      {'R', "QX1*", K::RoutePrefix, "QX1"},
      {'R', "*", K::RoutePrefix, ""},
      {'R', " QX1 *", K::RoutePrefix, "QX1"},
      {'R', "QX1* ", K::Route, "QX1*  "},
      {'R', "  ", K::Route, "  "},
  };
  for (const KeyCase& c : cases) {
    const std::optional<PreparedSearch> prepared = PrepareSearchKey(c.letter, c.typed);
    // Stops here on an empty optional, which the next line would dereference.
    ASSERT_TRUE(prepared.has_value()) << c.letter << " [" << c.typed << "]";
    EXPECT_EQ(*prepared, (PreparedSearch{c.kind, c.key})) << c.letter << " [" << c.typed << "]";
  }
}

TEST(PrepareSearchKeyTest, OtherLettersGiveNoKind) {
  // Letters are matched in their exact case: 'h' is refused although 'H' is a kind.
  for (const char letter : {'\0', '1', 'Q', 'T', 'h', '*', ' '}) {
    EXPECT_FALSE(PrepareSearchKey(letter, "QX1AB").has_value()) << "[" << letter << "]";
  }
}

TEST(PrepareSearchKeyTest, KindTexts) {
  EXPECT_EQ(SearchKindText(SearchKind::Route), "R");
  EXPECT_EQ(SearchKindText(SearchKind::RoutePrefix), "R*");
  EXPECT_EQ(SearchKindText(SearchKind::HRoute), "H");
  EXPECT_EQ(SearchKindText(SearchKind::Grid), "G");
  EXPECT_EQ(SearchKindText(SearchKind::City), "C");
  EXPECT_EQ(SearchKindText(SearchKind::State), "S");
  EXPECT_EQ(SearchKindText(SearchKind::Zip), "Z");
}

// Every kind the user asks for has a key rule, and the rule makes a search
// of that kind (a route key may make a route prefix).
TEST(SearchKindTableTest, EveryAskedForKindHasItsKeyRule) {
  for (const SearchKindRow& row : kSearchKinds) {
    ASSERT_NE(row.prepare, nullptr) << row.letter;
    // "QX1" has no "*", so the R row yields Route, the kind in its row. RoutePrefix shares the
    // letter R and is therefore checked separately after the loop.
    const std::optional<PreparedSearch> search = PrepareSearchKey(row.letter, "QX1");
    ASSERT_TRUE(search.has_value()) << row.letter;
    EXPECT_EQ(search->kind, row.kind) << row.letter;
  }
  EXPECT_EQ(PrepareSearchKey('R', "QX1*")->kind, SearchKind::RoutePrefix);
}

}  // namespace
}  // namespace tarnwell
