// The request reader, on request files shaped as FBB writes them for a
// server: the command line and the title end with LF, the body's lines with
// CR LF, then an empty line and /EX.
#include "bbs/search_request.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "support/case_name.h"

namespace tarnwell::bbs {
namespace {

struct LineCase {
  const char* name;
  std::string line;
  char letter;  // 0: no search
  std::string key;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class SearchLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SearchLineTest, ReadsTheKindAndTheKey) {
  const LineCase& c = GetParam();
  const std::optional<RequestedSearch> search = ReadSearchLine(c.line);
  if (c.letter == 0) {
    // The streamed values are evaluated only when the check fails, and then there is a search to
    // dereference.
    EXPECT_FALSE(search.has_value()) << search->letter << " " << search->key;
  } else {
    // Fatal, since the lines below dereference the optional.
    ASSERT_TRUE(search.has_value());
    EXPECT_EQ(search->letter, c.letter);
    EXPECT_EQ(search->key, c.key);
  }
}

// The whole first word must name a kind, so STATES CA and STATECA are no searches, and neither is
// a kind without a key. Blanks around the key go, those inside it stay. Only ASCII letters are
// raised: \xfc keeps its value in M\xfcNCHEN.
INSTANTIATE_TEST_SUITE_P(
    Lines, SearchLineTest,
    ::testing::Values(LineCase{"StateWord", "STATE CA", 'S', "CA"}, LineCase{"LowerCase", "state ca", 'S', "CA"},
                      LineCase{"MenuLetter", "S ca", 'S', "CA"},
                      LineCase{"CityKeepsInnerBlanks", "  CITY   san jose  ", 'C', "SAN JOSE"},
                      LineCase{"ZipWildcard", "zip 995*", 'Z', "995*"},
                      LineCase{"ZipcodeMenuWord", "Zipcode 95814", 'Z', "95814"},
                      LineCase{"GridWithTab", "GRID\tcn85*", 'G', "CN85*"},
                      LineCase{"HrouteWord", "HROUTE .deu.eu", 'H', ".DEU.EU"},
                      LineCase{"HrouteMenuWord", "H-route EURO", 'H', "EURO"},
                      LineCase{"RouteWord", "ROUTE w6*", 'R', "W6*"},
                      LineCase{"RouteLetter", "R ka6xyz", 'R', "KA6XYZ"},
                      LineCase{"LatinOneKeyKeepsItsBytes", "CITY m\xfcnchen", 'C', "M\xfcNCHEN"},
                      LineCase{"KindWithoutKey", "STATE", 0, ""}, LineCase{"KindThenBlanks", "CITY   ", 0, ""},
                      LineCase{"Help", "HELP", 0, ""}, LineCase{"AlmostAKind", "STATES CA", 0, ""},
                      LineCase{"OtherLetter", "X CA", 0, ""}, LineCase{"Greeting", "73 de W6USR", 0, ""},
                      LineCase{"Empty", "", 0, ""}, LineCase{"KeyGluedToKind", "STATECA", 0, ""}),
    test::CaseName{});

// Pins the words and their order in kSearchKinds; a kind added to the table or moved in it needs
// this string changed as well.
TEST(KindWordTest, EveryKindOfTheTableHasTheWordOfItsOption) {
  std::string words;
  for (const SearchKindRow& kind : kSearchKinds) words += KindWord(kind) + " ";
  EXPECT_EQ(words, "ROUTE STATE CITY GRID ZIP HROUTE ");
}

// The escape byte alone turns into a question mark, and the printable [2J after it stays. The
// limit includes the dots: with 20, "CITY " takes 5 and "..." takes 3, which leaves 12 letters of
// the key.
TEST(AskedTextTest, ShowsTheWordAndTheKeyWithControlBytesReplaced) {
  EXPECT_EQ(AskedText({'Z', "995*"}, 60), "ZIP 995*");
  EXPECT_EQ(AskedText({'C', "SAN\x1b[2JJOSE"}, 60), "CITY SAN?[2JJOSE");
  EXPECT_EQ(AskedText({'C', std::string(100, 'A')}, 20), "CITY AAAAAAAAAAAA...");
}

// The title is read like a line of the body and comes first, so STATE CA is search 0. The two
// kinds of line end in this text must make no difference to the keys.
TEST(ReadRequestTest, ALocalUsersRequestGivesTheSenderAndTheSearchesOfTitleAndBody) {
  const Request request = ReadRequest(
      "SP BBSLST < W6USR\n"
      "STATE CA\n"
      "CITY san jose\r\n"
      "zip 995*\r\n"
      "\n"
      "/EX\n");
  EXPECT_EQ(request.sender, "W6USR");
  // Stops the test before the indexes below could run past the end.
  ASSERT_EQ(request.searches.size(), 3u);
  EXPECT_EQ(request.searches[0], (RequestedSearch{'S', "CA"}));
  EXPECT_EQ(request.searches[1], (RequestedSearch{'C', "SAN JOSE"}));
  EXPECT_EQ(request.searches[2], (RequestedSearch{'Z', "995*"}));
  EXPECT_EQ(request.originBbs, "");
  EXPECT_EQ(request.linesNotRead, 0u);
}

// Three R: lines open the body and the lowest one counts, here DB0XYZ, with its SSID dropped and
// its route raised to upper case. The sender is kept twice: as the bare call, and as written with
// its SSID. The blank line after the headers does not end the reading, so GRID JO31* is still
// found.
TEST(ReadRequestTest, AForwardedRequestNamesTheBbsOfItsLastHeaderLine) {
  const Request request = ReadRequest(
      "SP BBSLST < DL1ABC-7\n"
      "HROUTE DEU\n"
      "R:261231/1215Z 2211@N0TST.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i\r\n"
      "R:261231/1210Z 48213@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i\r\n"
      "R:261231/1200Z @:DB0XYZ-1.#nrw.DEU.EU #:4711 [Essen] Z:45127 $:4711_DB0XYZ\r\n"
      "\r\n"
      "GRID JO31*\r\n"
      "\n"
      "/EX\n");
  EXPECT_EQ(request.sender, "DL1ABC");
  EXPECT_EQ(request.senderAsWritten, "DL1ABC-7");
  EXPECT_EQ(request.originBbs, "DB0XYZ.#NRW.DEU.EU");
  ASSERT_EQ(request.searches.size(), 2u);
  EXPECT_EQ(request.searches[1], (RequestedSearch{'G', "JO31*"}));
  EXPECT_EQ(request.linesNotRead, 0u);
}

// Once HROUTE GBR has been read the headers are over, so the later line from GB7OTH does not
// replace GB7ABC as the origin.
TEST(ReadRequestTest, OnlyTheHeaderLinesThatOpenTheBodyNameTheOrigin) {
  const Request request = ReadRequest(
      "SP BBSLST < G4XYZ\n"
      "Bbs list please\n"
      "R:261230/0900Z 1001@GB7ABC.#22.GBR.EURO [Leeds] Z:LS1\r\n"
      "HROUTE GBR\r\n"
      "R:261230/0800Z 1000@GB7OTH.#44.GBR.EURO\r\n"
      "\n"
      "/EX\n");
  EXPECT_EQ(request.originBbs, "GB7ABC.#22.GBR.EURO");
  EXPECT_EQ(request.searches.size(), 1u);
  EXPECT_EQ(request.linesNotRead, 0u) << "R: lines are skipped wherever they stand";
}

// The end is known in lower case too. STATE NV after it gives no second search, and noise is not
// counted as a line not read.
TEST(ReadRequestTest, LinesAfterTheEndAreNotRead) {
  const Request request = ReadRequest("SP BBSLST < W6USR\nhi\nSTATE CA\r\n/ex\r\nSTATE NV\r\nnoise\r\n");
  ASSERT_EQ(request.searches.size(), 1u);
  EXPECT_EQ(request.linesNotRead, 0u);
}

// Hello and 73 de Uma make the 2.
TEST(ReadRequestTest, TextLinesWithoutASearchAreCounted) {
  const Request request =
      ReadRequest("SP BBSLST < W6USR\nPlease\nHello\r\nSTATE CA\r\n\r\n73 de Uma\r\n\n/EX\n");
  EXPECT_EQ(request.searches.size(), 1u);
  EXPECT_EQ(request.linesNotRead, 2u) << "the title is not counted, blank lines are not";
}

// One search in the title and 12 in the body make 13. The first ten are kept, up to the line for i
// = 8, which is ZIP 98*, and 3 are counted as left out.
TEST(ReadRequestTest, AtMostTenSearchesAreTakenTheRestCounted) {
  std::string text = "SP BBSLST < W6USR\nSTATE CA\n";
  for (int i = 0; i < 12; ++i) text += "ZIP 9" + std::to_string(i) + "*\r\n";
  const Request request = ReadRequest(text + "\n/EX\n");
  ASSERT_EQ(request.searches.size(), kMaxSearches);
  EXPECT_EQ(request.searches.front(), (RequestedSearch{'S', "CA"}));
  EXPECT_EQ(request.searches.back(), (RequestedSearch{'Z', "98*"}));
  EXPECT_EQ(request.searchesLeftOut, 3u);
}

// Two CRs in a row make an empty line, which must neither end the request nor count as a search.
TEST(ReadRequestTest, LinesMayEndWithCrAlone) {
  const Request request = ReadRequest("SP BBSLST < W6USR\rSTATE CA\rZIP 94*\r\r/EX\r");
  EXPECT_EQ(request.sender, "W6USR");
  EXPECT_EQ(request.searches.size(), 2u);
}

// With "CITY " before it the line is 300 bytes long; it must be neither split in two nor cut.
TEST(ReadRequestTest, ALongLineIsOneSearchWithItsWholeKey) {
  const std::string key(295, 'X');
  const Request request = ReadRequest("SP BBSLST < W6USR\nlist\nCITY " + key + "\r\n\n/EX\n");
  ASSERT_EQ(request.searches.size(), 1u);
  EXPECT_EQ(request.searches[0].key, key);
}

struct SenderCase {
  const char* name;
  std::string commandLine;
  std::string sender;  // empty: none
};

void PrintTo(const SenderCase& c, std::ostream* out) { *out << c.name; }

class SenderTest : public ::testing::TestWithParam<SenderCase> {};

// Goes through ReadRequest as a whole, with a valid search after the command line, so that the
// sender is the only thing that differs between the cases.
TEST_P(SenderTest, TakesOnlyACallSign) {
  EXPECT_EQ(ReadRequest(GetParam().commandLine + "\nSTATE CA\n/EX\n").sender, GetParam().sender);
}

// A sender is 3 to 6 letters and digits at most, as IsCallText has it for answers, and needs a
// digit: KA6XYZA has seven characters and ABCDEF no digit. An SSID up to 15 is dropped, while 16
// refuses the whole sender instead of leaving W6USR.
INSTANTIATE_TEST_SUITE_P(
    Senders, SenderTest,
    ::testing::Values(SenderCase{"Plain", "SP BBSLST < W6USR", "W6USR"},
                      SenderCase{"LowerCaseWithSsid", "SP BBSLST < w6usr-15", "W6USR"},
                      SenderCase{"SsidTooHigh", "SP BBSLST < W6USR-16", ""},
                      SenderCase{"SevenCharacters", "SP BBSLST < KA6XYZA", ""},
                      SenderCase{"NoDigit", "SP BBSLST < ABCDEF", ""},
                      SenderCase{"ShellText", "SP BBSLST < $(reboot)", ""},
                      SenderCase{"PathText", "SP BBSLST < ../../etc", ""},
                      SenderCase{"Nothing", "SP BBSLST <", ""}, SenderCase{"NoArrow", "SP BBSLST W6USR", ""},
                      SenderCase{"BlanksAround", "SP BBSLST <   N0TST  ", "N0TST"}),
    test::CaseName{});

}  // namespace
}  // namespace tarnwell::bbs
