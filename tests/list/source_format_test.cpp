/*
 * Checks that a source's format is told from a piece of its content, and that format names can be
 * looked up and turned back. A table pairs each head with the format it must give; text heads are
 * written out, binary ones come from the record builder in wp_sys_fixture.h. One parameterised
 * test runs over the table, a plain test covers the names, and no state is shared between them.
 */
#include "list/source_format.h"

#include <gtest/gtest.h>

#include <ostream>

#include "list/wp_sys_fixture.h"
#include "support/case_name.h"

namespace tarnwell::list {
namespace {

struct DetectCase {
  const char* name;
  // A std::string, since binary records hold NUL bytes, at which a C string would end.
  std::string head;
  std::optional<SourceFormat> expected;
};

// GoogleTest shows the case by its name, not as bytes.
void PrintTo(const DetectCase& c, std::ostream* out) { *out << c.name; }

// Two records as FBB writes them, with 32- or 64-bit times.
std::string WpSys(std::size_t timeWidth) {
  // Unset fields become zero bytes, so the second record has an empty zip and QTH. Times of 4
  // bytes give 2 * 194 = 388 bytes in all, times of 8 give 2 * 202 = 404.
  return test::MakeWpFile(
      {{.call = "N6RME",
        .changed = 'I',
        .modified = 1508345100,
        .home = "N6RME.#NCA.CA.USA.NOAM",
        .zip = "95623",
        .qth = "El Dorado"},
       {.call = "K1USR", .changed = 'U', .modified = 1321747200, .home = "N0JAL.OR.USA.NOAM"}},
      timeWidth);
}

class DetectFormatTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectFormatTest, TellsTheFormatByItsLines) {
  EXPECT_EQ(DetectFormat(GetParam().head), GetParam().expected);
}

// Where a head could pass for two formats, the row fixes which one wins: a message that carries an
// "On" line is still Messages. The header record has 8-byte times like the records after it, so
// these start at byte 202. The 400 semicolons make the list with a NUL longer than the 404 bytes
// of two such records.
INSTANTIATE_TEST_SUITE_P(
    Heads, DetectFormatTest,
    ::testing::Values(
        DetectCase{"WpUpdates",
                   "SP WP @ WW\nOn 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\n",
                   SourceFormat::WpUpdates},
        DetectCase{"WpUpdatesAfterAByteOrderMark",
                   "\xEF\xBB\xBFOn 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\n",
                   SourceFormat::WpUpdates},
        DetectCase{"Mailbox",
                   "From: a\r\n\r\nR:111122/1500Z 35946@KD6PGI.OR.USA.NOAM BPQ1.0.4\r\n"
                   "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\r\n",
                   SourceFormat::Messages},
        DetectCase{"Hroute", "V N6RME.#NCA.CA.USA.NOAM\r\n# K7ZS.OR.USA.NOAM\r\n", SourceFormat::Hroute},
        DetectCase{"HrouteRouteAfterTheCall",
                   "P IK1GKJ .IK1MSL.IPIE.ITA.EU\r\nP ITA\r\nV IW1QAF .IK1MSL.IPIE.ITA.EU\r\n",
                   SourceFormat::Hroute},
        DetectCase{"WpSys194", WpSys(4), SourceFormat::WpSys},
        DetectCase{"WpSys202", WpSys(8), SourceFormat::WpSys},
        DetectCase{"WpSysAfterAHeader",
                   test::MakeWpFile({{.call = "\x01\x02", .home = "header"}}, 8) + WpSys(8),
                   SourceFormat::WpSys},
        // One NUL byte in a text list makes no binary white pages.
        DetectCase{"ListWithANul",
                   "; list\r\nN6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n" + std::string(1, '\0') +
                       "K7ZS  .OR.USA.NOAM { SALEM OR }\r\n" + std::string(400, ';') + "\r\n",
                   SourceFormat::List},
        DetectCase{"WpUpdatesWithANul",
                   std::string("On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\n\0", 66) +
                       "On 111121 N0JAL @ N0JAL.OR.USA.NOAM zip ? Sai Damascus, Oregon CN85sj\n",
                   SourceFormat::WpUpdates},
        DetectCase{"WpCfg", "R1 :\n{\n  c = \"N6RME\";\n};\n", SourceFormat::WpCfg},
        DetectCase{"Wpagebbs", "n6rme.#nca.ca.usa.noam           1508345100    \n", SourceFormat::Wpagebbs},
        DetectCase{"List", "; list\r\nN6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n",
                   SourceFormat::List},
        DetectCase{"Nothing", "Dear all,\nthe link is down.\n", std::nullopt},
        DetectCase{"Empty", "", std::nullopt}),
    tarnwell::test::CaseName{});

TEST(FormatNamed, KnowsTheNamesOfHelp) {
  for (const char* name : {"wp", "mail", "hroute", "wpsys", "wpcfg", "wpagebbs", "list"}) {
    const std::optional<SourceFormat> format = FormatNamed(name);
    // Ends the test on an unknown name, because the next line dereferences the optional.
    ASSERT_TRUE(format) << name;
    EXPECT_EQ(FormatName(*format), name);
  }
  // Case matters: "wp" is accepted above, the same letters in capitals are not.
  EXPECT_FALSE(FormatNamed("WP"));
}

}  // namespace
}  // namespace tarnwell::list
