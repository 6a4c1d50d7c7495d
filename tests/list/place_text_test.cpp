#include "list/place_text.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

struct PlaceCase {
  const char* qth;
  const char* state;
  const char* city;
  const char* grid;
};

// The shapes of QTH that white pages and message headers carry.
constexpr PlaceCase kCases[] = {
    {"El Dorado", "CA", "EL DORADO", ""},
    {"NORTH VERNON, IN", "IN", "NORTH VERNON", ""},
    {"Damascus, Oregon CN85sj", "OR", "DAMASCUS", "CN85SJ"},
    {"Saint-Astier - JN05FD", "", "SAINT-ASTIER", "JN05FD"},
    {"JN59NK Nuernberg", "", "NUERNBERG", "JN59NK"},
    {"Racine WI", "WI", "RACINE", ""},
    {"f6iqf.dyndns.org", "", "", ""},
    {"32955", "FL", "", ""},
    {"?", "", "", ""},
    {"(Lyon)  FN42", "", "LYON", "FN42"},
    {"sysop@host Paris", "", "PARIS", ""},
    {"WI", "WI", "", ""},  // the state alone names no city
    // A locator joined to other text by punctuation, as German BBSs write it.
    {"E|JO31MK", "", "", "JO31MK"},  // E, Essen's number plate, is no place name
    {"Essen|JO31MK", "", "ESSEN", "JO31MK"},
    {"JO31MK/Essen", "", "ESSEN", "JO31MK"},
    {"Nuernberg(JN59NK)", "", "NUERNBERG", "JN59NK"},
    {"JN05FD,Perigueux", "", "", "JN05FD"},      // the comma still ends the name
    {"jo31.example.de Essen", "", "ESSEN", ""},  // a host name holds no locator
};

TEST(ReadPlace, KeepsOnlyThePlaceName) {
  for (const PlaceCase& c : kCases) {
    const Place place = ReadPlace(c.qth, c.state);
    EXPECT_EQ(place.city, c.city) << c.qth;
    EXPECT_EQ(place.grid, c.grid) << c.qth;
  }
}

TEST(ReadPlace, TakesTheFirstLocatorOnly) {
  // JN05 does not become the grid, but it must not be left in the city either.
  const Place place = ReadPlace("JN05FD Perigueux JN05");
  EXPECT_EQ(place.grid, "JN05FD");
  EXPECT_EQ(place.city, "PERIGUEUX");
}

TEST(CleanZip, DropsUnknownAndWhatBreaksAGroup) {
  EXPECT_EQ(CleanZip("?"), "");
  EXPECT_EQ(CleanZip("sw1a 1aa"), "SW1A1AA");
  // List lines hold the place between braces, so a brace inside a zip would upset the group.
  EXPECT_EQ(CleanZip("9{56}23"), "95623");
}

}  // namespace
}  // namespace tarnwell::list
