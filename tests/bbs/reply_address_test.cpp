/*
 * Takes the BBS address out of a message's R: line and builds the command line that sends an
 * answer to a call, with or without a BBS. HeaderBbsAddress is run over a table of lines in which
 * an empty string stands for no address, the same value that makes SendCommand leave out the @
 * part.
 */
#include "bbs/reply_address.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/case_name.h"

namespace tarnwell::bbs {
namespace {

struct HeaderCase {
  const char* name;
  std::string line;
  std::string address;  // empty: none
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class HeaderAddressTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderAddressTest, NamesTheBbsThatWroteTheLine) {
  EXPECT_EQ(HeaderBbsAddress(GetParam().line), GetParam().address);
}

// An address is taken whole or not at all: lower case is raised and the SSID dropped, but one bad
// part in the route refuses everything. The last address is 47 bytes long, above the 40 that
// MessageShapeProblem allows after the @, and gives none rather than a shortened one.
INSTANTIATE_TEST_SUITE_P(
    Lines, HeaderAddressTest,
    ::testing::Values(
        HeaderCase{"FbbNumberForm", "R:261231/1210Z 48213@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i",
                   "KA6XYZ.#NCA.CA.USA.NOAM"},
        HeaderCase{"AtColonForm", "R:171018/1645Z @:N6RME.#NCA.CA.USA.NOAM #:461 [El Dorado] $:BID",
                   "N6RME.#NCA.CA.USA.NOAM"},
        HeaderCase{"BpqWithoutZ", "R:111122/1500Z 35946@KD6PGI.OR.USA.NOAM BPQ1.0.4", "KD6PGI.OR.USA.NOAM"},
        HeaderCase{"EuroAndLowerCase", "R:261230/0900Z 1001@gb7abc.#22.gbr.euro [Leeds] Z:LS1",
                   "GB7ABC.#22.GBR.EURO"},
        HeaderCase{"SsidGoes", "R:261230/0900Z @:WA2SSI-1.#NNJ.NJ.USA.NOAM", "WA2SSI.#NNJ.NJ.USA.NOAM"},
        HeaderCase{"CallAlone", "R:261230/0900Z 77@F6ABC", "F6ABC"},
        HeaderCase{"NotAHeader", "Hello @:KA6XYZ.#NCA.CA.USA.NOAM", ""},
        HeaderCase{"NoAddress", "R:261230/0900Z FBB7.00i", ""},
        HeaderCase{"NoCallSign", "R:261230/0900Z @:SYSOP.#NCA.CA.USA.NOAM", ""},
        HeaderCase{"ShellInTheRoute", "R:261230/0900Z @:KA6XYZ.$(reboot).USA", ""},
        HeaderCase{"LongerThanFbbKeeps", "R:261230/0900Z @:KA6XYZ.#NORTHERNCAL.CALIFORNIA.USA.NORTHAMERICA", ""}),
    test::CaseName{});

TEST(SendCommandTest, NamesTheBbsOnlyWhenThereIsOne) {
  EXPECT_EQ(SendCommand({"W6USR", ""}, "BBSLST"), "SP W6USR < BBSLST");
  EXPECT_EQ(SendCommand({"DL1ABC", "DB0XYZ.#NRW.DEU.EU"}, "BBSLST"), "SP DL1ABC @ DB0XYZ.#NRW.DEU.EU < BBSLST");
}

}  // namespace
}  // namespace tarnwell::bbs
