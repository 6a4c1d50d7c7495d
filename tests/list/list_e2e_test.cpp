// tarnwell-list run as a program on files of every format, and its lists
// searched with tarnwell-find.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "list/list_line.h"
#include "list/place_text.h"
#include "list/route.h"
#include "list/wp_sys_fixture.h"
#include "support/program_run.h"
#include "support/child_start.h"
#include "support/temp_tree.h"
#include "support/under_sanitizer.h"

namespace tarnwell::list {
namespace {

using Outcome = ::tarnwell::test::ProgramRun;

// Both paths must be defined as macros when this is compiled; the tests run the built programs,
// not their functions.
constexpr const char* kListBinary = TARNWELL_LIST_BINARY;
constexpr const char* kFindBinary = TARNWELL_FIND_BINARY;

// Runs either program on files in a temporary tree of its own and keeps status, output, error text
// and peak memory. The tests hold the programs to three statuses: 0 when there is nothing to
// complain of, 1 when something was refused or found but the work was done, and 2 when the work
// could not be done, as with wrong usage or nothing readable.
class ListProgramTest : public ::testing::Test {
 protected:
  ::tarnwell::test::ProgramRun Run(const char* binary, const std::vector<std::string>& args) {
    // The program's own path comes first, as argv[0]; the tree's root goes along with the run, so
    // tests name their files without a directory.
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    return ::tarnwell::test::RunProgram({.argv = std::move(argv)}, tree_.root());
  }
  Outcome List(const std::vector<std::string>& args) { return Run(kListBinary, args); }
  Outcome Find(const std::vector<std::string>& args) { return Run(kFindBinary, args); }

  ::tarnwell::test::TempTree tree_;
};

// A few entries of each format, the messy shapes of real files among them.
struct FormatFixture {
  // Also the name in messages and arguments. It does not choose the format: the import gets no
  // --format and must tell the format from the content.
  const char* file;
  std::string content;
  std::string list;  // what import writes
};

// The width of the time fields sets the record size, 194 bytes for 4, and the import has to tell
// the sizes apart. The second record is a user's: it proves that the BBS N0JAL exists, but its QTH
// "Boring" is the user's place and must not appear in N0JAL's line.
std::string WpSysFile(std::size_t timeWidth) {
  return test::MakeWpFile(
      {{.call = "N6RME",
        .changed = 'I',
        .modified = 1508345100,
        .home = "N6RME.#NCA.CA.USA.NOAM",
        .zip = "95623",
        .qth = "El Dorado"},
       {.call = "K1USR", .free = 'U', .modified = 1321747200, .home = "N0JAL.OR.USA.NOAM", .qth = "Boring"}},
      timeWidth);
}

const std::vector<FormatFixture>& Fixtures() {
  // In the first file six updates give five BBSs. KR8ZY has no route and is left out without a
  // complaint. N0DEC's line names the BBS N0ARY, and the W9JUN repeated in its own route goes.
  // "Damascus, Oregon CN85sj" becomes city, state and a locator at the head of the route. The QTH
  // "32955" is no city, so N4ZKF keeps an empty one before "FL 32118". Written lines are sorted by
  // call sign and end with CR LF.
  static const std::vector<FormatFixture> fixtures{
      {"wp.txt",
       "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\n"
       "On 111120 F6IQF/I @ F6IQF.FRPA.FRA.EU zip ? ? f6iqf.dyndns.org\n"
       "On 111121 W9JUN/I @ W9JUN.W9JUN.#SEIN.IN.US.NOAM zip 47250 Don NORTH VERNON, IN\n"
       "On 111120 KR8ZY/U @ KR8ZY zip ? john ?\n"
       "On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip ? ? ?\n"
       "On 111121 N0JAL @ N0JAL.OR.USA.NOAM zip ? Sai Damascus, Oregon CN85sj\n",
       "F6IQF  .FRPA.FRA.EU\r\n"
       "N0ARY  .#NCA.CA.USA.NOAM\r\n"
       "N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR }\r\n"
       "N4ZKF  .#NFL.FL.USA.NOAM {  FL 32118 }\r\n"
       "W9JUN  .#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }\r\n"},
      {"mailbox",
       "From: N0XYZ\r\nTo: WP@WW\r\n\r\n"
       "R:171018/1645Z @:N6RME.#NCA.CA.USA.NOAM #:461 [El Dorado] $:BID\r\n"
       "R:111122/1500Z 35946@KD6PGI.OR.USA.NOAM BPQ1.0.4\r\n"
       "R:111122/1020 16295@K7ZS.OR.USA.NOAM\r\n"
       "R:111121/0900Z 77@F1XYZ.FRA.EURO [Saint-Astier - JN05FD]\r\n"
       "\r\nHello all\r\n",
       "F1XYZ  .JN05FD.FRA.EURO { SAINT-ASTIER }\r\n"
       "K7ZS  .OR.USA.NOAM\r\n"
       "KD6PGI  .OR.USA.NOAM\r\n"
       "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA }\r\n"},
      {"HROUTE.SYS", "V N6RME.#NCA.CA.USA.NOAM\r\n# K7ZS.OR.USA.NOAM\r\nP F6IQF.FRPA.FRA.EURO\r\n",
       "F6IQF  .FRPA.FRA.EURO\r\nN6RME  .#NCA.CA.USA.NOAM\r\n"},
      {"WP194.SYS", WpSysFile(4),
       "N0JAL  .OR.USA.NOAM\r\nN6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n"},
      {"WP202.SYS", WpSysFile(8),
       "N0JAL  .OR.USA.NOAM\r\nN6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n"},
      {"WP.cfg",
       "R0 :\n{\n  c = \"\";\n};\n"
       "R1 :\n{\n  c = \"N0JAL\";\n  T = 73;\n  h = \"N0JAL.OR.USA.NOAM\";\n  z = \"97009\";\n"
       "  q = \"Damascus CN85sj\";\n  m = 1321747200L;\n};\n",
       "N0JAL  .CN85SJ.OR.USA.NOAM { DAMASCUS OR 97009 }\r\n"},
      {"wpagebbs",
       "n6rme.#nca.ca.usa.noam           1508345100    \nk7zs.or.usa.noam                 1321957200    \n",
       "K7ZS  .OR.USA.NOAM\r\nN6RME  .#NCA.CA.USA.NOAM\r\n"},
      {"old.lst",
       "; my list\r\nQX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\r\nQX2EF   .AC34.#OTHR.ZZ.USA.NOAM\r\n",
       "QX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\r\nQX2EF  .AC34.#OTHR.ZZ.USA.NOAM\r\n"},
  };
  return fixtures;
}

TEST_F(ListProgramTest, ImportsEachFormatByItsContent) {
  for (const FormatFixture& fixture : Fixtures()) {
    tree_.File(fixture.file, fixture.content);
    const Outcome outcome = List({"import", fixture.file});
    EXPECT_EQ(outcome.status, 0) << fixture.file << ": " << outcome.err;
    EXPECT_EQ(outcome.out, fixture.list) << fixture.file;
    // The summary goes to the error output, so that the output holds nothing but the list.
    EXPECT_NE(outcome.err.find("tarnwell-list: read "), std::string::npos) << outcome.err;
  }
}

TEST_F(ListProgramTest, MergesSourcesAndReportsTheCounts) {
  for (const FormatFixture& fixture : Fixtures()) tree_.File(fixture.file, fixture.content);
  // For N6RME the header of 2017 is newest and gives the city; the zip,
  // which it lacks, stays as the older record gave it.
  const Outcome outcome = List({"import", "HROUTE.SYS", "WP194.SYS", "mailbox", "--output", "all.lst"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  // K7ZS is listed although the learned routes mark it deleted: a dropped route is no entry, and
  // it does not cancel the one from the mailbox.
  EXPECT_EQ(tree_.Read("all.lst"),
            "F1XYZ  .JN05FD.FRA.EURO { SAINT-ASTIER }\r\n"
            "F6IQF  .FRPA.FRA.EURO\r\n"
            "K7ZS  .OR.USA.NOAM\r\n"
            "KD6PGI  .OR.USA.NOAM\r\n"
            "N0JAL  .OR.USA.NOAM\r\n"
            "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n");
  // The counts add up: 3 learned routes, 2 records and 4 headers are 9 entries. N6RME comes from
  // three sources, which makes 2 merges, and 1 route is deleted, so 9 - 2 - 1 = 6 BBSs are
  // written.
  EXPECT_EQ(
      outcome.err,
      "tarnwell-list: read 9 entries, merged 2 into BBSs read before, dropped 1 (1 deleted in the learned "
      "routes); wrote 6 BBSs\n");
}

TEST_F(ListProgramTest, AHeaderOf1989IsOlderThanOneOf2017) {
  // Two-digit years: 89 is 1989, so the place of 2017 wins.
  tree_.File("mailbox",
             "R:171018/1645Z @:N6RME.#NCA.CA.USA.NOAM #:461 [El Dorado] $:BID\r\n"
             "R:891231/2359Z 12@N6RME.CA.USA.NOAM [Placerville]\r\n");
  const Outcome outcome = List({"import", "mailbox"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Read as 2089, the second header would be the newer one and would bring Placerville and a route
  // without #NCA.
  EXPECT_EQ(outcome.out, "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA }\r\n");
}

TEST_F(ListProgramTest, TheOrderOfTheInputNeverChangesTheList) {
  // A user's entry of the 30th names the BBS but no place: the place of the
  // 15th is the newest one, in whatever order the lines come.
  const std::vector<std::string> updates{
      "On 261201 W1ABC/I @ W1ABC.#WMA.MA.USA.NOAM zip 01101 Bob Springfield, MA\n",
      "On 261230 K1USR/U @ W1ABC.#WMA.MA.USA.NOAM zip 01060 Al Florence\n",
      "On 261215 W1ABC/I @ W1ABC.#WMA.MA.USA.NOAM zip 01060 Bob Northampton\n",
  };
  // Starts in ascending order, which next_permutation needs to go through all 6 orders. The
  // do-while runs the first order before asking for the next one.
  std::vector<std::size_t> order{0, 1, 2};
  do {
    std::string file;
    for (const std::size_t i : order) file += updates[i];
    tree_.File("wp.txt", file);
    const Outcome outcome = List({"import", "wp.txt"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Florence is where the user K1USR lives, so it never becomes the place of W1ABC. Of the BBS's
    // own two entries, the one of the 15th is newer than Springfield's of the 1st.
    EXPECT_EQ(outcome.out, "W1ABC  .#WMA.MA.USA.NOAM { NORTHAMPTON MA 01060 }\r\n") << file;
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ListProgramTest, AMessageWithoutAZipLeavesTheZipOfTheWhitePages) {
  // FBB's white pages know the zip; a later message's R: line has the QTH
  // and no Z:, another BBS's R: line has its zip after Z:.
  tree_.File("wp.sys", test::MakeWpFile({{.call = "KA6XYZ",
                                          .changed = 'I',
                                          .modified = 1796083200,  // 2026-12-01
                                          .home = "KA6XYZ.#NCA.CA.USA.NOAM",
                                          .zip = "95814",
                                          .qth = "Sacramento"}},
                                        8));
  // The header of 31 December is newer than the record of 1 December but has no zip. Merging goes
  // field by field, so a field that is missing in the newer source does not erase a known one. The
  // message's other lines are skipped as text.
  tree_.File("m_000012.mes",
             "SP N0TST @ N0TST.#NCA.CA.USA.NOAM < W6USR\r\nTest\r\n"
             "R:261231/1210Z 48213@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] FBB7.00i\r\n"
             "R:261230/0800Z 12@F6ABC.FMLR.FRA.EU [Montpellier] Z:34000 FBB7.0.11\r\n\r\nHello\r\n");
  const std::string expected =
      "F6ABC  .FMLR.FRA.EU { MONTPELLIER 34000 }\r\n"
      "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }\r\n";
  // Both orders of the arguments must give the same list, so that dates decide and not the place
  // on the command line.
  for (const auto& files : {std::vector<std::string>{"wp.sys", "m_000012.mes"},
                            std::vector<std::string>{"m_000012.mes", "wp.sys"}}) {
    const Outcome outcome = List({"import", files[0], files[1]});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, expected) << files[0];
  }
}

TEST_F(ListProgramTest, ATextListWithANulByteIsReadAsText) {
  // The NUL goes as the searches drop it; the lines are read as a list.
  tree_.File("old.lst",
             std::string("; my list\r\nQX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\r\n\0", 61) +
                 "K7ZS  .OR.USA.NOAM { SALEM OR }\r\n");
  const Outcome outcome = List({"import", "old.lst"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "K7ZS  .OR.USA.NOAM { SALEM OR }\r\nQX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\r\n");
}

TEST_F(ListProgramTest, AByteOrderMarkIsNoPartOfTheFirstCallSign) {
  // As an editor saves a list or an update file in UTF-8.
  tree_.File("old.lst",
             "\xEF\xBB\xBFQX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\r\nK7ZS  .OR.USA.NOAM\r\n");
  tree_.File("wp.txt", "\xEF\xBB\xBFOn 261215 W1ABC/I @ W1ABC.#WMA.MA.USA.NOAM zip 01060 Bob Northampton\n");
  const Outcome outcome = List({"import", "old.lst", "wp.txt", "--output", "all.lst"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(tree_.Read("all.lst"),
            "K7ZS  .OR.USA.NOAM\r\n"
            "QX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\r\n"
            "W1ABC  .#WMA.MA.USA.NOAM { NORTHAMPTON MA 01060 }\r\n");
  // The search is the real proof: a mark left in the file would sit before QX1AB, and the route
  // search looks for the call sign at the start of the line. tarnwell-find prints the line with LF
  // alone.
  EXPECT_EQ(Find({"--route", "QX1AB", "all.lst"}).out, "QX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\n");
}

TEST_F(ListProgramTest, TellsOfACallSignThatOnlyTheRouteSearchFinds) {
  tree_.File("mailbox",
             "R:261230/0900Z 5521@7M3TJZ.#KAN.JPN.ASIA [Tokyo] FBB7.00i\r\n"
             "R:261230/0800Z 12@F6ABC.FMLR.FRA.EU [Montpellier] Z:34000 FBB7.0.11\r\n");
  const Outcome outcome = List({"import", "mailbox", "--output", "all.lst"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;  // the line is written all the same
  EXPECT_EQ(tree_.Read("all.lst"),
            "7M3TJZ  .#KAN.JPN.ASIA { TOKYO }\r\nF6ABC  .FMLR.FRA.EU { MONTPELLIER 34000 }\r\n");
  // In the words check has for it.
  const std::string prefix = "tarnwell-list: 7M3TJZ: ";
  const std::size_t start = outcome.err.find(prefix);
  ASSERT_EQ(start, 0u) << outcome.err;
  // Takes the wording from the first error line instead of repeating it here, then looks for the
  // same words in the output of check. The two programs' texts can thus change together, but not
  // apart.
  const std::string message = outcome.err.substr(prefix.size(), outcome.err.find('\n') - prefix.size());
  EXPECT_NE(message.find("only a route search finds"), std::string::npos) << message;
  EXPECT_NE(List({"check", "all.lst"}).out.find("all.lst:1: 7M3TJZ: " + message + "\n"), std::string::npos);
  // After the notice comes the summary alone: F6ABC gets no notice, and the one for 7M3TJZ counts
  // nothing as dropped or unreadable.
  EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1),
            "tarnwell-list: read 2 entries, merged 0 into BBSs read before, dropped 0; wrote 2 BBSs\n");
}

// Two real lines around one of 16 MB, a route of one-letter parts.
std::string ListWithALongLine(std::string_view lastLine) {
  // Each round adds 2 bytes, so the route is exactly 16 MiB long and has about 8.4 million parts.
  // The caller picks the last line, which shows whether reading goes on after the long one.
  std::string route;
  while (route.size() < (std::size_t{16} << 20)) route += ".A";
  return "K7ZS  .OR.USA.NOAM { SALEM OR }\r\nQX1AB  " + route + " { TESTVILLE ZZ 99501 }\r\n" +
         std::string(lastLine) + "\r\n";
}

// check and --fix read a list as the import does: a line longer than any
// entry is told from its first bytes and never held whole.
TEST_F(ListProgramTest, CheckTellsALineLongerThanAnyEntryAndNeverHoldsIt) {
  tree_.File("old.lst", ListWithALongLine("N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA }"));
  const Outcome checked = List({"check", "old.lst"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.out, "old.lst:2: longer than 4096 bytes, which no entry is: the line is not read\n");
  const Outcome fixed = List({"check", "--fix", "old.lst"});
  EXPECT_EQ(fixed.status, 1);
  // Without --output the corrected list goes to the output and the notes go to the error output.
  // The long line is missing from the list, and the note with its number is the one trace of it.
  EXPECT_TRUE(fixed.out == "K7ZS  .OR.USA.NOAM { SALEM OR }\r\nN6RME  .#NCA.CA.USA.NOAM { EL DORADO CA }\r\n")
      << fixed.out.substr(0, 200);
  EXPECT_NE(fixed.err.find("old.lst:2: left out: longer than 4096 bytes"), std::string::npos)
      << fixed.err.substr(0, 400);
  // Four bytes kept for each part of the route would already fill the 32 MiB allowed here, so
  // splitting the line before measuring it fails this limit.
  if (!::tarnwell::test::kUnderSanitizer) {
    EXPECT_LT(checked.peakKib, 32 * 1024) << "KiB at the peak";
    EXPECT_LT(fixed.peakKib, 32 * 1024) << "KiB at the peak";
  }
}

TEST_F(ListProgramTest, ALineLongerThanAnyEntryIsToldAndNeverHeldWhole) {
  // A route of 16 MB in one line, of parts of one letter each, between two
  // real lines: told unreadable from its first bytes, in little memory.
  tree_.File("old.lst", ListWithALongLine("N6RME  .#NCA.CA.USA.NOAM"));
  const Outcome outcome = List({"import", "old.lst"});
  EXPECT_EQ(outcome.status, 1);
  // Compared whole, shown by its start: a failure never shows 16 MB.
  EXPECT_TRUE(outcome.out == "K7ZS  .OR.USA.NOAM { SALEM OR }\r\nN6RME  .#NCA.CA.USA.NOAM\r\n")
      << outcome.out.substr(0, 200);
  EXPECT_EQ(outcome.err.substr(0, 400),
            "old.lst:2: longer than 4096 bytes, which no entry is; not read\n"
            "tarnwell-list: read 2 entries, merged 0 into BBSs read before, dropped 0, 1 unreadable; wrote 2 "
            "BBSs\n");
  // The sanitizers' shadow memory would be counted too.
  if (!::tarnwell::test::kUnderSanitizer) {
    EXPECT_LT(outcome.peakKib, 32 * 1024) << "KiB at the peak";
  }
  // A long line of a message's text is no entry, and no fault.
  tree_.File("mailbox", "R:261230/0800Z 12@F6ABC.FMLR.FRA.EU [Montpellier] Z:34000 FBB7.0.11\r\n\r\n" +
                            std::string(10000, 'x') + "\r\n");
  const Outcome mail = List({"import", "mailbox"});
  EXPECT_EQ(mail.status, 0) << mail.err;
  EXPECT_EQ(mail.out, "F6ABC  .FMLR.FRA.EU { MONTPELLIER 34000 }\r\n");
}

TEST_F(ListProgramTest, AListLineNamesItsBbsByACallSign) {
  // An SSID goes, as from the other sources; a call that the searches would
  // cut otherwise (a "." in it: the H-route search starts there) is refused.
  tree_.File("old.lst",
             "GB7CIP-1  .#32.GBR.EURO { CANTERBURY }\r\n"
             "DB0.ABC  .#BAY.DEU.EU\r\n"
             "WA2SSI-1  .WA2SSI.#WNY.NY.USA.NOAM\r\n");
  // WA2SSI shows two rules at work together: the SSID goes first, and then the route's first part
  // equals the call sign and goes as well. The refused line makes the status 1, but the other two
  // are still written.
  const Outcome outcome = List({"import", "old.lst"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "GB7CIP  .#32.GBR.EURO { CANTERBURY }\r\nWA2SSI  .#WNY.NY.USA.NOAM\r\n");
  EXPECT_NE(outcome.err.find("old.lst:2: the BBS DB0.ABC is no call sign\n"), std::string::npos)
      << outcome.err;
}

// What a real LinFBB 7.0.11 wrote when fed four messages whose R: lines came
// from 19 BBSs (examples/import/fbb/: its wp.sys and message files), and its
// own answers to I CALL over telnet then: "CALL @HOMEBBS NAME ZIP QTH", "?"
// for unknown. WA2SSI-1 (an SSID) and VE7ABC it did not take.
constexpr const char* kFbbAnswers[] = {
    "KA6XYZ @KA6XYZ.#NCA.CA.USA.NOAM ? 95814 Sacramento",
    "F6FBB  @F6FBB.FMLR.FRA.EU ? 34000 Montpellier",
    "DB0FHN @DB0FHN.#BAY.DEU.EU ? 90402 N\xFCrnberg",
    "LA1B   @LA1B.#BRG.NOR.EU ? 5003 Bergen",
    "VE3XYZ @VE3XYZ.#SON.ON.CAN.NOAM ? M5H2N2 Toronto",
    "DB0ESN @DB0ESN.#NRW.DEU.EU ? 45127 E|JO31MK",
    "F5KTU  @F5KTU.FAQI.FRA.EU ? 25000 Besan\xE7on",
    "GB7BPQ @GB7BPQ.#23.GBR.EURO ? ? ?",
    "K7ZS   @K7ZS.OR.USA.NOAM ? ? ?",
    "VK2TV  @VK2TV.#MNC.NSW.AUS.OC ? ? ?",
    "N6RME  @N6RME.#NCA.CA.USA.NOAM ? ? El Dorado",
    "KB9XYZ @KB9XYZ.#SEWI.WI.USA.NOAM ? ? Racine, WI",
    "PD0LPM @PD0LPM.FRL.EURO.NLD ? ? ?",
    "K2JNO  @K2JNO.#NNJ.NJ.USA.NOAM ? 07102 Newark NJ",
    "JA1ABC @JA1ABC.#13.JPN.AS ? 1000001 Tokyo",
    "7M3TJZ @7M3TJZ.#KAN.JPN.ASIA ? ? Yokohama",
    "W9JUN  @W9JUN.W9JUN.#SEIN.IN.US.NOAM ? 47265 North Vernon, IN",
};

TEST_F(ListProgramTest, AgreesWithWhatARealLinFbbKnows) {
  const std::string fbb = std::string(TARNWELL_SOURCE_DIR) + "/examples/import/fbb/";
  const std::vector<std::string> messages{fbb + "m_000101.mes", fbb + "m_000102.mes", fbb + "m_000103.mes",
                                          fbb + "m_000104.mes"};
  // Four imports: the white pages alone, the messages alone, and both together in either order.
  // The last two start as copies and get the other source appended below.
  std::vector<std::vector<std::string>> imports{{fbb + "wp.sys"}, messages, {fbb + "wp.sys"}, messages};
  imports[2].insert(imports[2].end(), messages.begin(), messages.end());
  imports[3].push_back(fbb + "wp.sys");
  std::vector<std::string> lists;
  for (const std::vector<std::string>& files : imports) {
    std::vector<std::string> args{"import"};
    args.insert(args.end(), files.begin(), files.end());
    const Outcome outcome = List(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    lists.push_back(outcome.out);
  }
  EXPECT_EQ(lists[2], lists[3]);  // in either order
  // Each of the four lists has to agree with each answer, so the messages alone must yield the
  // same zips and places as the white pages.
  for (const char* answer : kFbbAnswers) {
    std::istringstream words(answer);
    std::string call, home, name, zip;
    // The columns are split at blanks, and the QTH is whatever is left of the line, since it can
    // hold several words, as "North Vernon, IN" does.
    words >> call >> home >> name >> zip;
    std::string qth;
    std::getline(words >> std::ws, qth);
    // Drops the "@" before the address. Address and QTH go through the same functions that the
    // list code offers, so the expected route, city and locator follow its spelling: "N\xFCrnberg"
    // is compared as ReadPlace writes it, and a "?" stands for an empty field.
    const Address address = SplitAddress(home.substr(1));
    const Place place = ReadPlace(qth == "?" ? "" : qth, StateOf(address.route));
    for (const std::string& list : lists) {
      // The two blanks and the dot tie the match to the start of an entry, so the same call sign
      // inside another line's route is not taken for it.
      const std::size_t at = list.find(call + "  .");
      ASSERT_NE(at, std::string::npos) << call << " missing from\n" << list;
      // Cuts the line before its CR, as ParseListLine gets one line without its end.
      const Parsed read = ParseListLine(list.substr(at, list.find('\r', at) - at));
      ASSERT_EQ(read.kind, Parsed::Kind::Entry) << answer;
      EXPECT_EQ(read.entry.route, address.route) << answer;
      EXPECT_EQ(read.entry.zip, zip == "?" ? "" : zip) << answer;
      EXPECT_EQ(read.entry.city, place.city) << answer;
      EXPECT_EQ(read.entry.grid, place.grid) << answer;
    }
  }
}

TEST_F(ListProgramTest, EveryLineItWritesIsFoundByTheSearches) {
  std::vector<std::string> args{"import"};
  for (const FormatFixture& fixture : Fixtures()) {
    tree_.File(fixture.file, fixture.content);
    args.push_back(fixture.file);
  }
  args.insert(args.end(), {"--output", "all.lst"});
  ASSERT_EQ(List(args).status, 0);
  std::istringstream lines(tree_.Read("all.lst"));
  std::string line;
  std::size_t count = 0;
  while (std::getline(lines, line)) {
    // getline splits at LF and leaves the CR, which each written line must have. It is taken off
    // because tarnwell-find ends its lines with LF alone.
    ASSERT_TRUE(line.ends_with('\r')) << line;
    line.pop_back();
    ++count;
    const std::string call = line.substr(0, line.find(' '));
    // Equality, not a mere match: the route search must give this line and nothing else. The
    // H-route searches below may list other BBSs too, since many share a part such as USA.
    EXPECT_EQ(Find({"--route", call, "all.lst"}).out, line + "\n");
    const std::size_t start = line.find('.');
    // For "N6RME  .#NCA.CA.USA.NOAM { ..." the first dot is at 7 and the next blank at 24, which
    // leaves "#NCA.CA.USA.NOAM". When the line ends with the route there is no blank; the length
    // is then huge and substr stops at the end of the line.
    const std::string route = line.substr(start + 1, line.find(' ', start) - start - 1);
    std::istringstream parts(route);
    std::string part;
    while (std::getline(parts, part, '.')) {
      const Outcome found = Find({"--hroute", part, "all.lst"});
      EXPECT_NE(found.out.find(line + "\n"), std::string::npos) << "--hroute " << part << " misses " << line;
    }
  }
  // Also keeps the loop honest: an empty file would pass it without a single search.
  EXPECT_EQ(count, 11u);  // the distinct BBSs of the fixtures
}

TEST_F(ListProgramTest, ImportOfItsOwnListGivesTheSameList) {
  std::vector<std::string> args{"import", "--output", "first.lst"};
  for (const FormatFixture& fixture : Fixtures()) {
    tree_.File(fixture.file, fixture.content);
    args.push_back(fixture.file);
  }
  ASSERT_EQ(List(args).status, 0);
  // The list has to survive its own reader, odd entries included, such as N4ZKF with its empty
  // city. Sorting, capitals and spacing are already settled, so a second import must change
  // nothing.
  const Outcome again = List({"import", "first.lst"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, tree_.Read("first.lst"));
}

TEST_F(ListProgramTest, ReportsUnreadableEntriesWithTheirPlaceAndGoesOn) {
  tree_.File("wp.txt", "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\nOn 111399 X @ Y\n");
  // Two whole records of 194 bytes and then 50 bytes more: the rest is told as record 3, and the
  // two before it still count.
  tree_.File("WP.SYS", WpSysFile(4) + std::string(50, 'x'));
  tree_.File("letter.txt", "Dear all,\nthe link is down.\n");
  const Outcome outcome = List({"import", "wp.txt", "WP.SYS", "letter.txt", "missing"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out,
            "N0JAL  .OR.USA.NOAM\r\nN4ZKF  .#NFL.FL.USA.NOAM {  FL 32118 }\r\nN6RME  .#NCA.CA.USA.NOAM { EL "
            "DORADO CA 95623 }\r\n");
  // Complaints come in the order of the arguments, with a line number for text and a record number
  // for WP.SYS. Only the bad line and the partial record count as unreadable; a file of no known
  // format and a missing file are told by themselves.
  EXPECT_EQ(outcome.err,
            "wp.txt:2: no such date 111399\n"
            "WP.SYS: record 3: a partial record of 50 bytes at the end (records of 194)\n"
            "tarnwell-list: 'letter.txt': matches none of the formats (see --format in --help)\n"
            "tarnwell-list: 'missing': No such file or directory\n"
            "tarnwell-list: read 3 entries, merged 0 into BBSs read before, dropped 0, 2 unreadable; wrote 3 "
            "BBSs\n");
}

TEST_F(ListProgramTest, OnlyAFirstRecordWithoutACallSignIsTakenForAHeader) {
  const test::WpRecord bbs{.call = "N6RME",
                           .changed = 'I',
                           .modified = 1508345100,
                           .home = "N6RME.#NCA.CA.USA.NOAM",
                           .zip = "95623",
                           .qth = "El Dorado"};
  // A first record with a call sign whose home BBS is none: an entry, told.
  tree_.File("WP.SYS", test::MakeWpFile({{.call = "K1USR", .changed = 'U', .home = "??.CA.USA"}, bbs}, 8));
  const Outcome faulty = List({"import", "WP.SYS"});
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.out, "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n");
  EXPECT_NE(faulty.err.find("WP.SYS: record 1: the home BBS ?? is no call sign\n"), std::string::npos)
      << faulty.err;
  // A header before the records: skipped without a word.
  tree_.File("WP.SYS", test::MakeWpFile({{.call = "\x01\x02", .home = "header"}, bbs}, 8));
  const Outcome header = List({"import", "WP.SYS"});
  EXPECT_EQ(header.status, 0) << header.err;
  EXPECT_EQ(header.out, "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n");
}

TEST_F(ListProgramTest, NoImportedFieldMakesALineOfItsOwn) {
  // A zip that holds a line end and a list line after it, in the file's own
  // escapes: the BBS keeps its line, without the zip.
  tree_.File("WP.cfg",
             "R1 :\n{\n  c = \"N0JAL\";\n  T = 73;\n  h = \"N0JAL.OR.USA.NOAM\";\n"
             "  z = \"99\\nEVIL  .#FAKE.ZZ.USA.NOAM { X ZZ 1 }\\x0d\";\n  q = \"Damascus\";\n"
             "  m = 1321747200L;\n};\n");
  tree_.File("WP.SYS", test::MakeWpFile({{.call = "N6RME",
                                          .changed = 'I',
                                          .modified = 1508345100,
                                          .home = "N6RME.#NCA.CA.USA.NOAM",
                                          .zip = "95623\r\nX",
                                          .qth = "El Dorado"}},
                                        4));
  const Outcome outcome = List({"import", "WP.cfg", "WP.SYS"});
  // Two BBSs, two lines. The state still appears after the city because it comes from the route,
  // not from the refused zip.
  EXPECT_EQ(outcome.out,
            "N0JAL  .OR.USA.NOAM { DAMASCUS OR }\r\nN6RME  .#NCA.CA.USA.NOAM { EL DORADO CA }\r\n");
  // Each refused field is told where it stood, and makes the status 1.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("WP.cfg:1: the zip holds a line end (LF); left out\n"), std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("WP.SYS: record 1: the zip holds a line end"), std::string::npos) << outcome.err;
}

TEST_F(ListProgramTest, FailsWhenNothingCanBeReadOrTheOutputIsAnInput) {
  tree_.File("bad.txt", "On 111399 X @ Y\n");
  const Outcome nothing = List({"import", "bad.txt", "--output", "out.lst"});
  // Status 2 and not 1, since no entry was read at all. The output file must not even be created,
  // or an empty list could replace a good one.
  EXPECT_EQ(nothing.status, 2);
  EXPECT_FALSE(std::filesystem::exists(tree_.Path("out.lst")));
  // A format given by name does not help a file whose content does not fit it.
  EXPECT_EQ(List({"import", "--format", "list", "bad.txt"}).status, 2);
  tree_.File("old.lst", "K7ZS  .OR.USA.NOAM\r\n");
  // The clash is found before anything is written, so the input keeps its content, as the check
  // below proves.
  const Outcome clash = List({"import", "old.lst", "--output", "old.lst"});
  EXPECT_EQ(clash.status, 2);
  EXPECT_EQ(clash.err,
            "tarnwell-list: 'old.lst' is the same file as the input 'old.lst'; nothing was written\n");
  EXPECT_EQ(tree_.Read("old.lst"), "K7ZS  .OR.USA.NOAM\r\n");
  EXPECT_EQ(List({"import"}).status, 2);
}

constexpr const char* kMessyList =
    "; my list\r\n"
    "W9JUN  .W9JUN.#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }\r\n"
    "K7ZS  .OR.USA.NOAM { SALEM OR }\n"
    "K7ZS  .WA.USA.NOAM { SEATTLE WA }\r\n"
    "7M3TJZ  .#KAN.JPN.ASIA { TOKYO 100 }\r\n";

TEST_F(ListProgramTest, ChecksCompilerStyle) {
  tree_.File("list.txt", kMessyList);
  const Outcome outcome = List({"check", "list.txt"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(
      outcome.out,
      "list.txt:2: W9JUN: the call sign stands in its own route again\n"
      "list.txt:2: W9JUN: US in the route, where most BBSs write USA: the H-route search for USA does not "
      "find this line\n"
      "list.txt:4: K7ZS: also on line 3 with another route (.OR.USA.NOAM)\n"
      "list.txt:5: 7M3TJZ: begins with a digit or punctuation: only a route search finds this line\n");
  EXPECT_EQ(outcome.err, "");
  tree_.File("clean.txt", "K7ZS  .OR.USA.NOAM { SALEM OR }\r\n");
  EXPECT_EQ(List({"check", "clean.txt"}).status, 0);
  // A file that cannot be opened gives 2 even when the other file has no finding.
  const Outcome missing = List({"check", "clean.txt", "nolist"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "tarnwell-list: 'nolist': No such file or directory\n");
}

TEST_F(ListProgramTest, FixWritesACorrectedListAndLeavesTheOriginal) {
  tree_.File("list.txt", kMessyList);
  const Outcome fixed = List({"check", "--fix", "list.txt", "--output", "fixed.txt"});
  EXPECT_EQ(fixed.status, 1);  // the two K7ZS routes, the digit and US stay
  EXPECT_EQ(tree_.Read("list.txt"), kMessyList);
  // The comment stays at the top, the entries are sorted, each line ends with CR LF and W9JUN's
  // second mention of itself is gone. Both K7ZS lines stay in their old order, because nothing in
  // the list says which route is right.
  EXPECT_EQ(tree_.Read("fixed.txt"),
            "; my list\r\n"
            "7M3TJZ  .#KAN.JPN.ASIA { TOKYO 100 }\r\n"
            "K7ZS  .OR.USA.NOAM { SALEM OR }\r\n"
            "K7ZS  .WA.USA.NOAM { SEATTLE WA }\r\n"
            "W9JUN  .#SEIN.IN.US.NOAM { NORTH VERNON IN 47250 }\r\n");
  // What check still finds in the fixed list is what the fixer said it left.
  const Outcome after = List({"check", "fixed.txt"});
  EXPECT_EQ(
      after.out,
      "fixed.txt:2: 7M3TJZ: begins with a digit or punctuation: only a route search finds this line\n"
      "fixed.txt:4: K7ZS: also on line 3 with another route (.OR.USA.NOAM)\n"
      "fixed.txt:5: W9JUN: US in the route, where most BBSs write USA: the H-route search for USA does not "
      "find this line\n");
  EXPECT_NE(fixed.err.find("list.txt:4: K7ZS: left as it is: its route disagrees"), std::string::npos)
      << fixed.err;
  EXPECT_NE(fixed.err.find("list.txt:2: W9JUN: mended: the call sign stands in its own route again"),
            std::string::npos)
      << fixed.err;
  EXPECT_NE(fixed.err.find("list.txt:2: W9JUN: left: US in the route"), std::string::npos) << fixed.err;
  // As for import, the output may not be the input; the refusal comes before any writing, so the
  // original is intact.
  EXPECT_EQ(List({"check", "--fix", "list.txt", "--output", "list.txt"}).status, 2);
  EXPECT_EQ(tree_.Read("list.txt"), kMessyList);
}

TEST_F(ListProgramTest, HelpAndVersion) {
  const Outcome version = List({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("tarnwell-list ")) << version.out;
  // Both programs must report the same version, so the texts may differ in the name alone.
  EXPECT_EQ(version.out,
            Find({"--version"}).out.replace(0, std::string("tarnwell-find").size(), "tarnwell-list"));
  // Asked-for help goes to the output with status 0, also after a command. A wrong command gets
  // the usage on the error output, below the complaint, with status 2.
  const Outcome help = List({"check", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: tarnwell-list import")) << help.out;
  const Outcome usage = List({"merge", "x"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(usage.err.starts_with("tarnwell-list: unknown command 'merge' (import or check)\nusage:"))
      << usage.err;
}

}  // namespace
}  // namespace tarnwell::list
