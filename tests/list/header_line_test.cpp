/*
 * Checks how one R: line of a message becomes an entry with call sign, route, place, zip and date.
 * Both forms are covered: the address after "@:" with the number after "#:", and the number
 * directly before "@". The result has three kinds that callers must tell apart: Entry, Fault for
 * an R: line with broken parts, and Skip for other text of a message. A bad zip does not spoil an
 * entry, and a two-digit year is read as of the clock or of a day passed in.
 */
#include "list/header_line.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

TEST(ParseHeaderLine, ReadsBothFormsWithTheirPlace) {
  struct Case {
    const char* line;
    Entry expected;
  };
  // The clock decides the century here, so the lines of year 26 give these dates from 2026 on. A
  // QTH is split into parts: "Saint-Astier - JN05FD" gives a city and a locator without the dash
  // between them, and the locator may also stand first, as in "JN59NK Nuernberg". A time without
  // "Z" is read as UTC too: 1020 on 22 November 2011 is 1321957200.
  const Case cases[] = {
      {"R:171018/1645Z @:N6RME.#NCA.CA.USA.NOAM #:461 [El Dorado] $:BID",
       {.call = "N6RME", .route = {"#NCA", "CA", "USA", "NOAM"}, .city = "EL DORADO", .date = 1508345100}},
      {"R:111122/1500Z 35946@KD6PGI.OR.USA.NOAM BPQ1.0.4",
       {.call = "KD6PGI", .route = {"OR", "USA", "NOAM"}, .date = 1321974000}},
      {"R:111122/1020 16295@K7ZS.OR.USA.NOAM",
       {.call = "K7ZS", .route = {"OR", "USA", "NOAM"}, .date = 1321957200}},
      {"  R:991231/0000Z 7@F1XYZ.FRA.EURO [Saint-Astier - JN05FD]",
       {.call = "F1XYZ",
        .route = {"FRA", "EURO"},
        .grid = "JN05FD",
        .city = "SAINT-ASTIER",
        .date = 946598400}},
      {"R:20111122/1020Z 1@DB0ABC.#BAY.DEU.EURO [JN59NK Nuernberg] LinFBB",
       {.call = "DB0ABC",
        .route = {"#BAY", "DEU", "EURO"},
        .grid = "JN59NK",
        .city = "NUERNBERG",
        .date = 1321957200}},
      // FBB puts the BBS's zip after "Z:", behind the QTH.
      {"R:261231/1210Z 48213@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i",
       {.call = "KA6XYZ",
        .route = {"#NCA", "CA", "USA", "NOAM"},
        .city = "SACRAMENTO",
        .zip = "95814",
        .date = 1798719000}},
      {"R:261230/0800Z @:VE3XYZ.#SON.ON.CAN.NOAM #:77 [Toronto] Z:M5H2N2 $:77_VE3XYZ",
       {.call = "VE3XYZ",
        .route = {"#SON", "ON", "CAN", "NOAM"},
        .city = "TORONTO",
        .zip = "M5H2N2",
        .date = 1798617600}},
      {"R:261230/0800Z 12@F6ABC.FMLR.FRA.EU Z:34000 FBB7.0.11",
       {.call = "F6ABC", .route = {"FMLR", "FRA", "EU"}, .zip = "34000", .date = 1798617600}},
      // A call with an SSID is the BBS's call without it.
      {"R:261229/2300Z 3101@WA2SSI-1.#WNY.NY.USA.NOAM [Buffalo] Z:14201",
       {.call = "WA2SSI",
        .route = {"#WNY", "NY", "USA", "NOAM"},
        .city = "BUFFALO",
        .zip = "14201",
        .date = 1798585200}},
      // The locator of a QTH with other text goes into the route.
      {"R:261230/1200Z 4711@DB0ESN.#NRW.DEU.EU [E|JO31MK] $:4711DB0ESN",
       {.call = "DB0ESN", .route = {"#NRW", "DEU", "EU"}, .grid = "JO31MK", .date = 1798632000}},
      {"R:261229/2300Z @:WA2SSI-12.WA2SSI.#WNY.NY.USA.NOAM",
       {.call = "WA2SSI", .route = {"#WNY", "NY", "USA", "NOAM"}, .date = 1798585200}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = ParseHeaderLine(c.line);
    // Stops at the first line that is no entry, since its fields would mean nothing; `why` then
    // tells the parser's reason.
    ASSERT_EQ(parsed.kind, Parsed::Kind::Entry) << c.line << ": " << parsed.why;
    EXPECT_EQ(parsed.entry, c.expected) << c.line;
  }
}

TEST(ParseHeaderLine, LeavesOutAZipThatBreaksALineAndSeesNoZipInsideAWord) {
  // The brace costs the zip whole, not just the character, and the city beside it stays. In the
  // last line "Z:" ends the word "BPQZ:", so its digits are no zip.
  const Parsed broken = ParseHeaderLine("R:261231/1210Z 48213@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] Z:958{4");
  ASSERT_EQ(broken.kind, Parsed::Kind::Entry);
  EXPECT_EQ(broken.entry.zip, "");
  EXPECT_EQ(broken.entry.city, "SACRAMENTO");
  EXPECT_EQ(broken.faults, (std::vector<std::string>{"the zip holds \"{\"; left out"}));
  EXPECT_EQ(ParseHeaderLine("R:261231/1210Z 48213@KA6XYZ.CA.USA.NOAM [Sacramento] BPQZ:95814").entry.zip, "");
}

TEST(ParseHeaderLine, ReadsATwoDigitYearAsThePastOne) {
  using namespace std::chrono_literals;
  // 1989 stands before 2017, by the clock and as of a day given.
  const char* old = "R:891231/2359Z 12@N6RME.CA.USA.NOAM [Placerville]";
  EXPECT_EQ(ParseHeaderLine(old).entry.date, 631151940);
  EXPECT_EQ(ParseHeaderLine(old, 2026y / 12 / 31).entry.date, 631151940);
  // The days given sit on the boundary: 27 is still ahead on the last day of 2026 and falls back
  // to 1927, while 26 on the first day of 2026 is that very day.
  EXPECT_EQ(ParseHeaderLine("R:270101/0000Z 1@N6RME.CA.USA.NOAM", 2026y / 12 / 31).entry.date, -1356998400);
  EXPECT_EQ(ParseHeaderLine("R:260101/0000Z 1@N6RME.CA.USA.NOAM", 2026y / 1 / 1).entry.date, 1767225600);
}

TEST(ParseHeaderLine, ReportsBrokenHeadersAndSkipsTheRestOfAMessage) {
  // In turn: month 13, no time after the date, an impossible time, no "@" before the address, and
  // nothing after "@:".
  for (const char* line : {"R:171318/1645Z @:N6RME.CA.USA", "R:171018 @:N6RME.CA.USA",
                           "R:171018/2599Z @:N6RME.CA", "R:171018/1645Z N6RME.CA.USA", "R:171018/1645Z @:"}) {
    EXPECT_EQ(ParseHeaderLine(line).kind, Parsed::Kind::Fault) << line;
  }
  // "R:" counts only at the start of the line and with a date behind it, so "R:ok" is ordinary
  // text and is not reported.
  for (const char* line : {"Subject: R: lines", "From: N6RME@N6RME.#NCA.CA.USA.NOAM", "", "R:ok"}) {
    EXPECT_EQ(ParseHeaderLine(line).kind, Parsed::Kind::Skip) << line;
  }
}

}  // namespace
}  // namespace tarnwell::list
