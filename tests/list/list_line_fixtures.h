#pragma once
// List lines shaped as real BBS lists hold them, each with what check finds
// in it and what its keeper means by it: the tests of check and of --fix
// share them, so that every --fix output of them is checked again.
#include <ostream>
#include <string>
#include <vector>

#include "list/line_checks.h"

namespace tarnwell::list::test {

// What the keeper means by a line: the keys a user types to find it.
struct Meant {
  std::string call{};
  std::vector<std::string> parts{};  // the route, grid first where it has one
  std::string grid{};
  std::string city{};
  std::string state{};
  std::string zip{};
};

struct LineFixture {
  const char* name;
  std::string line;
  std::vector<FindingKind> expected;  // what check finds, in its order
  Meant meant;
};

// GoogleTest shows the case by its name, not as bytes.
inline void PrintTo(const LineFixture& fixture, std::ostream* out) { *out << fixture.name; }

inline const std::vector<LineFixture>& LineFixtures() {
  using enum FindingKind;
  static const std::vector<LineFixture> fixtures = {
      {"Clean",
       "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }",
       {},
       {"N6RME", {"#NCA", "CA", "USA", "NOAM"}, "", "EL DORADO", "CA", "95623"}},
      {"CleanWithGridAndBlanksAround",
       "  N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR }  ",
       {},
       {"N0JAL", {"CN85SJ", "OR", "USA", "NOAM"}, "CN85SJ", "DAMASCUS", "OR", ""}},
      {"DigitFirst",
       "7M3TJZ  .#KAN.JPN.ASIA { TOKYO 100 }",
       {RouteOnlyStart},
       {"7M3TJZ", {"#KAN", "JPN", "ASIA"}, "", "TOKYO", "", "100"}},
      {"PunctuationFirst",
       "*N6RME  .CA.USA.NOAM { EL DORADO CA }",
       {RouteOnlyStart},
       {"*N6RME", {"CA", "USA", "NOAM"}, "", "EL DORADO", "CA", ""}},
      {"DotLast",
       "QX4IJ  .#RGN.ZZ.USA.NOAM.",
       {RouteOnlyEnd, NoLocation},
       {"QX4IJ", {"#RGN", "ZZ", "USA", "NOAM"}}},
      {"NoRoute", "KR8ZY  { SOMEWHERE MI }", {NoRoute}, {"KR8ZY", {}, "", "SOMEWHERE", "MI", ""}},
      {"NoRouteButADotLater", "KR8ZY  { ST. LOUIS MO }", {NoRoute}, {"KR8ZY", {}, "", "ST. LOUIS", "MO", ""}},
      {"NoLocation", "K7ZS  .OR.USA.NOAM", {NoLocation}, {"K7ZS", {"OR", "USA", "NOAM"}}},
      {"NoBlankAfterBrace",
       "K7ZS  .OR.USA.NOAM {SALEM OR 97301 }",
       {LocationNoBlank},
       {"K7ZS", {"OR", "USA", "NOAM"}, "", "SALEM", "OR", "97301"}},
      {"NoClosingBrace",
       "K7ZS  .OR.USA.NOAM { SALEM OR 97301",
       {LocationUnclosed},
       {"K7ZS", {"OR", "USA", "NOAM"}}},
      {"CallInRoute",
       "W9JUN  .W9JUN.#SEIN.IN.USA.NOAM { NORTH VERNON IN }",
       {CallInRoute},
       {"W9JUN", {"W9JUN", "#SEIN", "IN", "USA", "NOAM"}, "", "NORTH VERNON", "IN", ""}},
      {"NoCountry",
       "N6RME  .#NCA.CA { EL DORADO CA }",
       {NoCountry},
       {"N6RME", {"#NCA", "CA"}, "", "EL DORADO", "CA", ""}},
      {"UnusualForms",
       "W9JUN  .#SEIN.IN.US.NA { NORTH VERNON IN }",
       {UnusualForm, UnusualForm},
       {"W9JUN", {"#SEIN", "IN", "US", "NA"}, "", "NORTH VERNON", "IN", ""}},
      // EU is what German, French, Dutch and Norwegian BBSs call themselves,
      // EURO what British ones do.
      {"EuIsOrdinary",
       "F6FBB  .FMLR.FRA.EU { TOULOUSE }",
       {},
       {"F6FBB", {"FMLR", "FRA", "EU"}, "", "TOULOUSE"}},
      {"EuroIsOrdinary",
       "GB7BPQ  .#23.GBR.EURO { LONDON }",
       {},
       {"GB7BPQ", {"#23", "GBR", "EURO"}, "", "LONDON"}},
      {"LatinOnePlace",
       "DB0FHN  .#BAY.DEU.EU { N\xDCRNBERG }",
       {},
       {"DB0FHN", {"#BAY", "DEU", "EU"}, "", "N\xDCRNBERG"}},
      {"CallWithSsid",
       "WA2SSI-1  .#WNY.NY.USA.NOAM { ROCHESTER NY 14604 }",
       {},
       {"WA2SSI-1", {"#WNY", "NY", "USA", "NOAM"}, "", "ROCHESTER", "NY", "14604"}},
      // The H-route search begins at the line's first ".": it finds all but
      // #RGN; the grid search begins at a blank followed by ".".
      {"RouteWithoutLeadingDot",
       "QX1AB  #RGN.ZZ.CTRY.NOAM { TOWN ZZ 99501 }",
       {PartsMissed, GridMissed},
       {"QX1AB", {"#RGN", "ZZ", "CTRY", "NOAM"}, "", "TOWN", "ZZ", "99501"}},
      {"DotInTheCallSign",
       "N0JAL.OR  .OR.USA.NOAM { DAMASCUS OR 97009 }",
       {PartsMissed},
       {"N0JAL.OR", {"OR", "USA", "NOAM"}, "", "DAMASCUS", "OR", "97009"}},
      {"TabAfterTheCall",
       "I0XYZ\t.JN61FW.#LAZ.ITA.EU { ROMA }",
       {CallMissed, GridMissed},
       {"I0XYZ", {"JN61FW", "#LAZ", "ITA", "EU"}, "JN61FW", "ROMA"}},
      {"ThreeLetterState",
       "VK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }",
       {StateNotTwoLetters},
       {"VK2TV", {"QF68JX", "#MNC", "NSW", "AUS", "OC"}, "QF68JX", "KEMPSEY", "NSW", ""}},
      {"ThreeLetterStateAndZip",
       "VK2AAB  .#SYD.NSW.AUS.OC { SYDNEY NSW 2000 }",
       {StateNotTwoLetters},
       {"VK2AAB", {"#SYD", "NSW", "AUS", "OC"}, "", "SYDNEY", "NSW", "2000"}},
      {"ContinentNotLast",
       "PD0LPM  .FRL.EURO.NLD { LEEUWARDEN }",
       {ContinentNotLast},
       {"PD0LPM", {"FRL", "EURO", "NLD"}, "", "LEEUWARDEN"}},
      {"OneBlankAfterTheCall",
       "PD0LPM .FRL.EURO.NLD",
       {CallMissed, NoLocation, ContinentNotLast},
       {"PD0LPM", {"FRL", "EURO", "NLD"}}},
      {"ByteOrderMark",
       "\xEF\xBB\xBFGB7BPQ  .#23.GBR.EURO { LONDON }",
       {ByteOrderMark},
       {"GB7BPQ", {"#23", "GBR", "EURO"}, "", "LONDON"}},
      {"ZipWithoutBlankBeforeBrace",
       "K7ZS  .OR.USA.NOAM { SALEM OR 97301}",
       {WordMissed},
       {"K7ZS", {"OR", "USA", "NOAM"}, "", "SALEM", "OR", "97301"}},
      {"SmallLetters",
       "k7zs  .or.usa.noam { salem or 97301 }",
       {CallMissed, PartsMissed, WordMissed, WordMissed},
       {"K7ZS", {"OR", "USA", "NOAM"}, "", "SALEM", "OR", "97301"}},
      // A control byte in the group: the searches read it; --fix leaves it.
      {"ControlByteInTheGroup",
       "F6IQF  .FRPA.FRA.EURO { PARIS\x01 }",
       {},
       {"F6IQF", {"FRPA", "FRA", "EURO"}, "", "PARIS\x01"}},
      // The state search looks for the state between blanks, and the group's
      // field begins after the blank that follows "{".
      {"StateAlone",
       "K6XX  .#NCA.CA.USA.NOAM { CA }",
       {WordMissed},
       {"K6XX", {"#NCA", "CA", "USA", "NOAM"}, "", "", "CA"}},
  };
  return fixtures;
}

// Whole lists, with what the line checks alone do not see: the same call
// sign on several lines, EU and EURO side by side, a byte-order mark first.
struct ListFixture {
  const char* name;
  std::vector<std::string> lines;
};

inline const std::vector<ListFixture>& ListFixtures() {
  static const std::vector<ListFixture> lists = {
      {"EuropeAsTheBbssCallThemselves",
       {"\xEF\xBB\xBFGB7BPQ  .#23.GBR.EURO { LONDON }", "DB0FHN  .#BAY.DEU.EU { N\xDCRNBERG }",
        "F6FBB  .FMLR.FRA.EU.", "LA1B  .#BRG.NOR.EU { BERGEN }", "PD0LPM  .FRL.EURO.NLD",
        "F6FBB  .FMLR.FRA.EU { TOULOUSE }", "LA1B  .#BRG.NOR.EU { BERGEN }", "DB0FHN  .DB0FHN.#BAY.DEU.EU",
        "VK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }", "VK2AAB  .#SYD.NSW.AUS.OC { SYDNEY NSW 2000 }",
        "7M3TJZ  .#KAN.JPN.ASIA { TOKYO 100 }"}},
      {"SameCallOnSeveralLines",
       {"; my list", "W9JUN  .W9JUN.#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }", "",
        "N6RME  .CA.USA.NA { EL DORADO CA 95623 }", "N6RME  .#NCA.CA.USA.NOAM.",
        "K7ZS  .OR.USA.NOAM { SALEM OR }", "K7ZS  .OR.USA.NOAM { SALEM OR }",
        "K7ZS  .WA.USA.NOAM { SEATTLE WA }", "KR8ZY  { NOWHERE }"}},
  };
  return lists;
}

}  // namespace tarnwell::list::test
