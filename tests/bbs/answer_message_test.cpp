// The answer writer: whole messages as they go into FBB's import file.
#include "bbs/answer_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/message_shape.h"

namespace tarnwell::bbs {
namespace {

// Feeds hand-made search outcomes to the functions that write the results, help and unavailable
// messages, and compares the text they return. Some tests fix the complete message byte for byte;
// others look only at the title, through MessageTitle, or at single lines, so wording elsewhere
// can change without breaking them. The address shared here yields a first line without an @ part,
// SP W6USR < BBSLST.
const ReplyAddress kLocalUser{"W6USR", ""};

TEST(ResultsMessageTest, OneSearchWithMoreFoundThanShown) {
  // The last field is the number found, not the number of lines held: 12 found and 2 listed give
  // 12 - 2 = 10 more in the closing line, while title and heading both state 12.
  const std::vector<SearchOutcome> outcomes = {
      {{'S', "CA"},
       {"KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }", "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }"},
       12}};
  EXPECT_EQ(ResultsMessage(kLocalUser, "BBSLST", outcomes, Request{}),
            "SP W6USR < BBSLST\r\n"
            "BBSLST: STATE CA, 12 BBSs\r\n"
            "STATE CA: 12 BBSs\r\n"
            "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }\r\n"
            "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n"
            "and 10 more; ask with a narrower key to see them\r\n"
            "/EX\r\n");
}

TEST(ResultsMessageTest, SeveralSearchesEachUnderItsHeadingThenTheNotes) {
  // The title adds the totals, 1 + 0 = 1, and so takes the singular BBS, while a count of 0 takes
  // the plural. The search that found nothing still gets its heading.
  const std::vector<SearchOutcome> outcomes = {
      {{'H', "DEU"}, {"DB0XYZ  .#NRW.DEU.EU { ESSEN 45127 }"}, 1},
      {{'Z', "995*"}, {}, 0},
  };
  Request request;
  request.linesNotRead = 1;
  request.searchesLeftOut = 2;
  EXPECT_EQ(ResultsMessage({"DL1ABC", "DB0XYZ.#NRW.DEU.EU"}, "BBSLST", outcomes, request),
            "SP DL1ABC @ DB0XYZ.#NRW.DEU.EU < BBSLST\r\n"
            "BBSLST: HROUTE DEU / ZIP 995*, 1 BBS\r\n"
            "HROUTE DEU: 1 BBS\r\n"
            "DB0XYZ  .#NRW.DEU.EU { ESSEN 45127 }\r\n"
            "\r\n"
            "ZIP 995*: 0 BBSs\r\n"
            "\r\n"
            "1 line of your message held no search; send BBSLST the title HELP for how to ask.\r\n"
            "Only 10 searches are answered at a time; 2 were left out.\r\n"
            "/EX\r\n");
}

TEST(ResultsMessageTest, ATitleThatWouldBeTooLongCountsTheSearches) {
  std::vector<SearchOutcome> outcomes;
  // Written out, the four searches would need a title of 89 characters, 80 up to the last city and
  // 9 for the count. The short form keeps the sum, 4 * 3 = 12.
  for (const char* city : {"SAN FRANCISCO", "SACRAMENTO", "LOS ANGELES", "SAN DIEGO"})
    outcomes.push_back({{'C', city}, {}, 3});
  EXPECT_EQ(MessageTitle(ResultsMessage(kLocalUser, "BBSLST", outcomes, Request{})), "BBSLST: 4 searches, 12 BBSs");
}

TEST(ResultsMessageTest, ALongKeyIsCutInTheTitleAndKeptLongerInTheHeading) {
  const std::string key(120, 'Q');
  const std::vector<SearchOutcome> outcomes = {{{'C', key}, {}, 0}};
  const std::string message = ResultsMessage(kLocalUser, "BBSLST", outcomes, Request{});
  const std::string title = MessageTitle(message);
  EXPECT_LE(title.size(), kTitleLimit);
  EXPECT_TRUE(title.starts_with("BBSLST: CITY QQQ")) << title;
  EXPECT_TRUE(title.ends_with("..., 0 BBSs")) << title;
  // The heading keeps 71 of the 120 letters: with CITY, its blank and the three dots that makes 5
  // + 71 + 3 = 79 characters before the colon.
  EXPECT_NE(message.find("\r\nCITY " + std::string(71, 'Q') + "...: 0 BBSs\r\n"), std::string::npos) << message;
}

TEST(ResultsMessageTest, ControlBytesOfTheRequestNeverReachTheMessage) {
  // The carriage return, 0x1A, 0x1B and 0x7F become one question mark each; the printable [2J
  // after the escape byte stays.
  const std::vector<SearchOutcome> outcomes = {{{'C', "A\rB\x1a\x1b[2J\x7f"}, {}, 0}};
  const std::string message = ResultsMessage(kLocalUser, "BBSLST", outcomes, Request{});
  EXPECT_EQ(MessageTitle(message), "BBSLST: CITY A?B??[2J?, 0 BBSs");
  EXPECT_EQ(MessageShapeProblem(message, "BBSLST"), "");
}

TEST(ResultsMessageTest, AListLineThatCouldEndTheMessageIsShiftedAndControlBytesReplaced) {
  // A line of just /EX ends a message, so the rest of the list would be lost behind it; one blank
  // in front prevents that.
  const std::vector<SearchOutcome> outcomes = {{{'R', "*"}, {"/EX", "N0TST  .#NCA.CA\x1a.USA.NOAM"}, 2}};
  const std::string message = ResultsMessage(kLocalUser, "BBSLST", outcomes, Request{});
  EXPECT_NE(message.find("\r\n /EX\r\nN0TST  .#NCA.CA?.USA.NOAM\r\n"), std::string::npos) << message;
  EXPECT_EQ(MessageShapeProblem(message, "BBSLST"), "");
}

TEST(ResultsMessageTest, EightBitBytesOfAListLineStay) {
  // 0xDC is the Latin-1 capital U umlaut, so replacing bytes above 0x7F along with the control
  // bytes would spoil the city name.
  const std::vector<SearchOutcome> outcomes = {{{'C', "M\xdcNCHEN"}, {"DB0MUE  .#BAY.DEU.EU { M\xdcNCHEN 80331 }"}, 1}};
  EXPECT_NE(ResultsMessage(kLocalUser, "BBSLST", outcomes, Request{})
                .find("\r\nDB0MUE  .#BAY.DEU.EU { M\xdcNCHEN 80331 }\r\n"),
            std::string::npos);
}

TEST(HelpMessageTest, SaysHowToAskWithEveryKindOfTheTable) {
  const std::string message = HelpMessage(kLocalUser, "BBSLST", 100);
  EXPECT_TRUE(message.starts_with("SP W6USR < BBSLST\r\nBBSLST: how to search the BBS list\r\n")) << message;
  // The line end in front makes a row match only at the start of a line, and the blanks between
  // the columns count too.
  for (const char* row : {"\r\nROUTE   R       call sign", "\r\nSTATE   S       state", "\r\nCITY    C       city",
                          "\r\nGRID    G       grid square", "\r\nZIP     Z       zip code",
                          "\r\nHROUTE  H       one or more whole parts"}) {
    EXPECT_NE(message.find(row), std::string::npos) << row;
  }
  EXPECT_NE(message.find("at most 100 BBSs for each search"), std::string::npos);
  EXPECT_EQ(MessageShapeProblem(message, "BBSLST"), "");
}

TEST(UnavailableMessageTest, SaysTheListIsNotAvailableAndWhatWasAsked) {
  // The searches are repeated in the order asked, with the kind letter spelled out: S becomes
  // STATE, Z becomes ZIP.
  const std::vector<RequestedSearch> searches = {{'S', "CA"}, {'Z', "995*"}};
  EXPECT_EQ(UnavailableMessage(kLocalUser, "BBSLST", searches),
            "SP W6USR < BBSLST\r\n"
            "BBSLST: the BBS list is not available now\r\n"
            "The BBS list cannot be searched just now; please ask again later.\r\n"
            "\r\n"
            "You asked for:\r\n"
            "  STATE CA\r\n"
            "  ZIP 995*\r\n"
            "/EX\r\n");
}

}  // namespace
}  // namespace tarnwell::bbs
