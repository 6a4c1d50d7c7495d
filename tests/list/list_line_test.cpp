/*
 * Pins down the text of one list line in both directions: FormatListLine turns an Entry into a
 * call, a dotted route and a braced place group, and ParseListLine turns such text back into an
 * Entry. The search code joins in as a second judge, since MatchRecord has to find the state and
 * zip in what was formatted. The round-trip test ties both functions together, so a change to
 * blanks or field order in one of them shows up there.
 */
#include "list/list_line.h"

#include <gtest/gtest.h>

#include "core/match_record.h"
#include "core/prepare_search_key.h"

namespace tarnwell::list {
namespace {

TEST(FormatListLine, PutsTheGridFirstAndTheStateFromTheRoute) {
  Entry entry{.call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .grid = "CN85SJ", .city = "DAMASCUS"};
  // The entry's own state field is empty; OR is taken from the route part before USA.
  EXPECT_EQ(FormatListLine(entry), "N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR }");
  entry.zip = "97089";
  EXPECT_EQ(FormatListLine(entry), "N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR 97089 }");
}

TEST(FormatListLine, WritesNoLocationGroupWithoutAPlace) {
  // The route's state alone is no place: the line is found by its H-route.
  const Entry entry{.call = "N0ARY", .route = {"#NCA", "CA", "USA", "NOAM"}};
  EXPECT_EQ(FormatListLine(entry), "N0ARY  .#NCA.CA.USA.NOAM");
  const Entry zipOnly{.call = "N4ZKF", .route = {"#NFL", "FL", "USA", "NOAM"}, .zip = "32118"};
  EXPECT_EQ(FormatListLine(zipOnly), "N4ZKF  .#NFL.FL.USA.NOAM {  FL 32118 }");
}

TEST(FormatListLine, PutsAWordMoreBlankBeforeAStateOrZipWithoutACity) {
  // The state and zip searches look for a word between blanks from the
  // second byte after "{" on.
  const Entry stateAndZip{.call = "N4ZKF", .route = {"#NFL", "FL", "USA", "NOAM"}, .zip = "32118"};
  const Entry zipAlone{.call = "F6ABC", .route = {"FMLR", "FRA", "EU"}, .zip = "34000"};
  EXPECT_EQ(FormatListLine(stateAndZip), "N4ZKF  .#NFL.FL.USA.NOAM {  FL 32118 }");
  EXPECT_EQ(FormatListLine(zipAlone), "F6ABC  .FMLR.FRA.EU {  34000 }");
  for (const std::string& line : {FormatListLine(stateAndZip), FormatListLine(zipAlone)}) {
    // The line ends in a five-digit zip, a blank and the brace, 7 bytes, so size() - 7 lands on
    // the first digit: "34000 }" yields 34000.
    EXPECT_NE(MatchRecord(SearchKind::Zip, PrepareZipKey(line.substr(line.size() - 7, 5)).key, line).outcome,
              MatchOutcome::NotListed)
        << line;
  }
  EXPECT_EQ(MatchRecord(SearchKind::State, PrepareStateKey("FL").key, FormatListLine(stateAndZip)).outcome,
            MatchOutcome::Listed);
}

TEST(FormatListLine, LeavesOutWhatNoLineMayHold) {
  // No reader gives such fields; the line still cannot split or gain a brace.
  const Entry entry{.call = "N6RME\r",
                    .route = {"#NCA", "CA{", "USA", "NOAM\r\nEVIL"},
                    .grid = "CM98\x7F",
                    .city = "EL\nDORADO",
                    .state = "C}",
                    .zip = "95623"};
  // A bad byte costs the whole field, except in the call, which just loses its CR. With CA{ gone
  // from the route, no state is left there to stand in for C}.
  EXPECT_EQ(FormatListLine(entry), "N6RME  .#NCA.USA {  95623 }");
  const Entry latin1{.call = "DB0ABC", .route = {"#BAY", "DEU", "EURO"}, .city = "M\xDCNCHEN"};
  // Bytes above 0x7F are kept: 0xDC is a Latin-1 letter, not a control character.
  EXPECT_EQ(FormatListLine(latin1), "DB0ABC  .#BAY.DEU.EURO { M\xDCNCHEN }");
}

TEST(ParseListLine, ReadsWhatFormatWrites) {
  const char* lines[] = {
      "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }",
      "N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR }",
      "N4ZKF  .#NFL.FL.USA.NOAM {  FL 32118 }",
      "F6IQF  .FRPA.FRA.EURO { PARIS 75001 }",
      "F1XYZ  .JN05.FRA.EURO { ST LO }",
      "K7ZS  .OR.USA.NOAM",
  };
  for (const char* line : lines) {
    const Parsed parsed = ParseListLine(line);
    ASSERT_EQ(parsed.kind, Parsed::Kind::Entry) << line;
    // The parsed entry must give back the same bytes, the double blank before a state without a
    // city included.
    EXPECT_EQ(FormatListLine(parsed.entry), line);
  }
}

TEST(ParseListLine, TidiesWhatTheSearchesWouldTripOver) {
  const Parsed parsed = ParseListLine("  w9jun   .W9JUN.#SEIN.IN.USA.NOAM.  {  NORTH VERNON  IN 47250 }  ");
  ASSERT_EQ(parsed.kind, Parsed::Kind::Entry);
  // The repeated call and the outer dots leave no route parts behind, and NORTH VERNON keeps its
  // inner blank while IN and 47250 go to fields of their own.
  EXPECT_EQ(parsed.entry, (Entry{.call = "W9JUN",
                                 .route = {"#SEIN", "IN", "USA", "NOAM"},
                                 .city = "NORTH VERNON",
                                 .state = "IN",
                                 .zip = "47250"}));
}

TEST(ParseListLine, SkipsCommentsAndRefusesLinesWithoutARoute) {
  EXPECT_EQ(ParseListLine("; CALL H-ROUTE { CITY STATE ZIP }").kind, Parsed::Kind::Skip);
  EXPECT_EQ(ParseListLine("   ").kind, Parsed::Kind::Skip);
  // The first three name no route, a lone dot included; the last has one, but its group is never
  // closed.
  for (const char* line : {"KR8ZY", "KR8ZY  { SOMEWHERE }", "KR8ZY  .", "N0XX  .OR.USA { SALEM OR"}) {
    EXPECT_EQ(ParseListLine(line).kind, Parsed::Kind::Fault) << line;
  }
}

}  // namespace
}  // namespace tarnwell::list
