// FBB's white pages made list lines, from records built byte by byte as a
// 64-bit LinFBB writes them (202 bytes, no header record).
#include "bbs/white_pages_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/source_unavailable.h"
#include "list/wp_sys_fixture.h"
#include "support/temp_tree.h"

namespace tarnwell::bbs {
namespace {

using list::test::MakeWpFile;
using list::test::WpRecord;

constexpr std::uint64_t kDay = 1798761600;  // 2027-01-01

// W6USR and K6REM only name a home BBS that has its own record, so they add no line, and neither
// does the blank record. The place comes from the record whose call is the BBS itself: N0TST stays
// in Sacramento although the W6USR record, 60 seconds newer, says San Francisco. The newer "?"
// fields of K6REM do not displace the place of KA6XYZ either.
TEST(WhitePagesLinesTest, EveryBbsOnceSortedWithItsPlaceWhereARecordIsAboutIt) {
  tarnwell::test::TempTree tree;
  tree.File("wp.sys", MakeWpFile(
                          {
                              {.call = "N0TST", .changed = 'U', .modified = kDay, .home = "N0TST.#NCA.CA.USA.NOAM",
                               .zip = "95814", .qth = "Sacramento"},
                              {.call = "W6USR", .changed = 'U', .modified = kDay + 60,
                               .home = "N0TST.#NCA.CA.USA.NOAM", .zip = "94101", .qth = "San Francisco"},
                              {.call = "KA6XYZ", .changed = 'I', .modified = kDay,
                               .home = "KA6XYZ.#NCA.CA.USA.NOAM", .zip = "95814", .qth = "Sacramento"},
                              {.call = "DB0XYZ", .changed = 'I', .modified = kDay,
                               .home = "DB0XYZ.#NRW.DEU.EU", .zip = "45127", .qth = "Essen"},
                              {.call = "K6REM", .changed = 'G', .modified = kDay + 120,
                               .home = "KA6XYZ.#NCA.CA.USA.NOAM", .zip = "?", .qth = "?"},
                              {},
                          },
                          8));
  // The order is by call, not that of the records. Two blanks follow a call of five or six
  // characters alike, the town is put in upper case, and the routes with .CA.USA also get the
  // state CA before the zip.
  EXPECT_EQ(WhitePagesLines(tree.Path("wp.sys")), (std::vector<std::string>{
                                                      "DB0XYZ  .#NRW.DEU.EU { ESSEN 45127 }",
                                                      "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }",
                                                      "N0TST  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }",
                                                  }));
}

// A file of no bytes is a valid source without records, so it gives an empty list and not
// SourceUnavailable.
TEST(WhitePagesLinesTest, AnEmptyFileKnowsNoBbs) {
  tarnwell::test::TempTree tree;
  tree.File("wp.sys", "");
  EXPECT_TRUE(WhitePagesLines(tree.Path("wp.sys")).empty());
}

TEST(WhitePagesLinesTest, AFileThatCannotBeReadIsUnavailable) {
  tarnwell::test::TempTree tree;
  // On Linux a directory can be opened for reading but not read, so this path can fail at a later
  // step than the missing file.
  tree.Dir("wp.sys");
  for (const std::string& path : {tree.Path("missing.sys"), tree.Path("wp.sys")}) {
    try {
      WhitePagesLines(path);
      // ADD_FAILURE does not leave the test, so the second path is still tried.
      ADD_FAILURE() << path << " was read";
    } catch (const SourceUnavailable& failure) {
      EXPECT_NE(std::string(failure.what()).find("the white pages"), std::string::npos) << failure.what();
      EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
  }
}

}  // namespace
}  // namespace tarnwell::bbs
