/*
 * Checks how one line of a white pages update is read: as an entry, as a fault or as text to skip.
 * A table compares whole entries with those expected; the other tests cover the century of a
 * two-digit year and the border between broken entries and other text.
 */
#include "list/wp_update_line.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

// Midnight UTC of 20 November 2011, written 111120 in the lines; the next constant is 86400
// seconds later.
constexpr std::int64_t k20111120 = 1321747200;
constexpr std::int64_t k20111121 = 1321833600;

struct UpdateCase {
  const char* line;
  // Compared as a whole, so a field left out must keep its default: "zip ?" gives no zip, and the
  // 32955 after a name is no city.
  Entry expected;
};

// The lines as the BBSs send them around, mistakes included.
const UpdateCase kCases[] = {
    {"On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955",
     {.call = "N4ZKF", .route = {"#NFL", "FL", "USA", "NOAM"}, .zip = "32118", .date = k20111120}},
    {"On 111120 F6IQF/I @ F6IQF.FRPA.FRA.EU zip ? ? f6iqf.dyndns.org",
     {.call = "F6IQF", .route = {"FRPA", "FRA", "EU"}, .date = k20111120}},
    {"On 111121 W9JUN/I @ W9JUN.W9JUN.#SEIN.IN.US.NOAM zip 47250 Don NORTH VERNON, IN",
     {.call = "W9JUN",
      .route = {"#SEIN", "IN", "US", "NOAM"},
      .city = "NORTH VERNON",
      .zip = "47250",
      .date = k20111121}},
    {"On 111120 KR8ZY/U @ KR8ZY zip ? john ?", {.call = "KR8ZY", .date = k20111120}},
    // A guessed entry tells the home BBS and its route, never its place.
    {"On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip 95623 ? Somewhere",
     {.call = "N0ARY", .route = {"#NCA", "CA", "USA", "NOAM"}, .date = k20111120}},
    // No type letter, the call's own BBS: its sysop's entry, the BBS's place.
    {"On 111121 N0JAL @ N0JAL.OR.USA.NOAM zip ? Sai Damascus, Oregon CN85sj",
     {.call = "N0JAL",
      .route = {"OR", "USA", "NOAM"},
      .grid = "CN85SJ",
      .city = "DAMASCUS",
      .date = k20111121}},
    // A user's entry at another BBS: that BBS, no place.
    {"On 111121 K1USR/U @ N0JAL.OR.USA.NOAM zip 97009 Al Boring",
     {.call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .date = k20111121}},
    {"On 111121 N0JAL/I @ N0JAL.OR.USA.NOAM",
     {.call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .date = k20111121}},
};

TEST(ParseWpUpdateLine, ReadsTheLinesAsSent) {
  for (const UpdateCase& c : kCases) {
    const Parsed parsed = ParseWpUpdateLine(c.line);
    // Ends the loop at a line that gives no entry; a wrong entry is noted and the loop goes on.
    ASSERT_EQ(parsed.kind, Parsed::Kind::Entry) << c.line << ": " << parsed.why;
    EXPECT_EQ(parsed.entry, c.expected) << c.line;
  }
}

TEST(ParseWpUpdateLine, ReadsATwoDigitYearAsThePastOne) {
  using namespace std::chrono_literals;
  const char* old = "On 891231 N6RME/I @ N6RME.CA.USA.NOAM zip 95667 Bob Placerville";
  EXPECT_EQ(ParseWpUpdateLine(old).entry.date, 631065600);
  // Seen from the end of 2026, 2089 is still ahead, so 89 means 1989.
  EXPECT_EQ(ParseWpUpdateLine(old, 2026y / 12 / 31).entry.date, 631065600);
  // In 2090 the same digits are 2089.
  EXPECT_EQ(ParseWpUpdateLine("On 891231 N6RME/I @ N6RME.CA.USA.NOAM", 2090y / 1 / 1).entry.date, 3786825600);
}

TEST(ParseWpUpdateLine, ReportsBrokenLinesAndSkipsOtherText) {
  // Each starts with "On" and a digit, so it is a fault, not other text: month 13, a four-digit
  // date, no @, nothing after the @, NOCALL as home BBS.
  for (const char* line : {"On 111340 N0JAL/I @ N0JAL.OR.USA.NOAM zip ? a b", "On 1111 bad",
                           "On 111120 N0JAL/I N0JAL.OR.USA.NOAM zip ? a b", "On 111120 N0JAL/I @",
                           "On 111120 K1USR/U @ NOCALL.OR.USA zip ? a b"}) {
    EXPECT_EQ(ParseWpUpdateLine(line).kind, Parsed::Kind::Fault) << line;
  }
  // "On" alone makes no entry line: here a word follows it instead of a date.
  for (const char* line : {"On Monday the link was down", "", "SP WP @ WW < N6RME"}) {
    EXPECT_EQ(ParseWpUpdateLine(line).kind, Parsed::Kind::Skip) << line;
  }
}

}  // namespace
}  // namespace tarnwell::list
