/*
 * Checks the helpers that take a BBS address apart and judge its pieces: SplitAddress separates
 * call and route, StateOf and ModernForm read a part by its place in the route, and IsContainedIn
 * compares two routes. IsCallSign and IsLocator look at the shape of a single word.
 */
#include "list/route.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

using Parts = std::vector<std::string>;

TEST(SplitAddress, TakesTheCallOffAndDropsItsRepeats) {
  // The repeat is found whatever its case, and the empty part between the two dots is dropped.
  const Address address = SplitAddress("w9jun.W9JUN.#sein.IN..US.NOAM");
  EXPECT_EQ(address.call, "W9JUN");
  EXPECT_EQ(address.route, (Parts{"#SEIN", "IN", "US", "NOAM"}));
  EXPECT_EQ(JoinRoute(address.route), ".#SEIN.IN.US.NOAM");
  EXPECT_TRUE(SplitAddress("").call.empty());
}

TEST(SplitAddress, KnowsABbsByItsCallWithoutTheSsid) {
  const Address address = SplitAddress("wa2ssi-1.WA2SSI-1.#WNY.NY.USA.NOAM");
  EXPECT_EQ(address.call, "WA2SSI");
  EXPECT_EQ(address.route, (Parts{"#WNY", "NY", "USA", "NOAM"}));
  EXPECT_EQ(SplitAddress("GB7CIP-15.#32.GBR.EURO").call, "GB7CIP");
  // Not an SSID: the call stays as it is, for the readers to refuse.
  EXPECT_EQ(SplitAddress("N0AB-X.CA.USA").call, "N0AB-X");
  EXPECT_EQ(SplitAddress("N0AB-123.CA.USA").call, "N0AB-123");
}

TEST(StateOf, IsThePartBeforeACountryWithStates) {
  EXPECT_EQ(StateOf({"#NCA", "CA", "USA", "NOAM"}), "CA");
  EXPECT_EQ(StateOf({"#SEIN", "IN", "US", "NOAM"}), "IN");
  EXPECT_EQ(StateOf({"NSW", "AUS", "OCEA"}), "NSW");
  EXPECT_EQ(StateOf({"ON", "CAN"}), "ON");
  EXPECT_EQ(StateOf({"FRPA", "FRA", "EURO"}), "");
  EXPECT_EQ(StateOf({"USA", "NOAM"}), "");
  // A part with # in front is a region, so it is not taken for a state even right before USA.
  EXPECT_EQ(StateOf({"#NCA", "USA", "NOAM"}), "");
}

TEST(ModernForm, ReplacesOldFormsOnlyWhereACountryOrContinentStands) {
  const Parts route{"#SEIN", "IN", "US", "NA"};
  EXPECT_EQ(ModernForm(route, 2), "USA");
  EXPECT_EQ(ModernForm(route, 3), "NOAM");
  // An empty result means there is nothing to replace at that index.
  EXPECT_EQ(ModernForm(route, 1), "");
  EXPECT_EQ(ModernForm({"FRPA", "FRA", "EU"}, 2), "EURO");
  EXPECT_EQ(ModernForm({"JPN", "AS"}, 1), "ASIA");
  EXPECT_EQ(ModernForm({"EU", "X"}, 0), "");  // a first part is a region, not a continent
}

TEST(CallAndLocatorShapes, AreTold) {
  for (const char* call : {"N6RME", "f6iqf", "KD6PGI", "GB7CIP-1", "9A1AA"})
    EXPECT_TRUE(IsCallSign(call)) << call;
  // N0AB-123 is refused here, which is why SplitAddress can leave such a call whole.
  for (const char* call : {"AB", "ABCDEFG1", "NOCALL", "12345", "N0AB-", "N0AB-123", "N0.AB"}) {
    EXPECT_FALSE(IsCallSign(call)) << call;
  }
  for (const char* grid : {"CN85", "cn85sj", "JN59NK", "RR99XX"}) EXPECT_TRUE(IsLocator(grid)) << grid;
  // The first pair of letters ends at R and the last at X, so SN85 and CN85SY fall just outside,
  // while RR99XX is the upper limit.
  for (const char* grid : {"CN8", "SN85", "CN85SY", "CN85S", "C185", "32955"})
    EXPECT_FALSE(IsLocator(grid)) << grid;
}

TEST(IsContainedIn, KeepsTheOrder) {
  EXPECT_TRUE(IsContainedIn({"OR", "USA"}, {"#WOR", "OR", "USA", "NOAM"}));
  EXPECT_TRUE(IsContainedIn({}, {"USA"}));
  // Both parts are present, but in the reverse order.
  EXPECT_FALSE(IsContainedIn({"USA", "OR"}, {"#WOR", "OR", "USA", "NOAM"}));
  EXPECT_FALSE(IsContainedIn({"WA", "USA"}, {"OR", "USA", "NOAM"}));
}

}  // namespace
}  // namespace tarnwell::list
