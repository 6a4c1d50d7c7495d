/*
 * Feeds saved white pages text to a WpCfgReader line by line and checks the entries, skips and
 * faults it returns. The helper Feed gathers each result with the line it belongs to, and asks
 * Finish at the end for a group that was never closed.
 */
#include "list/wp_cfg_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarnwell::list {
namespace {

// The two vectors run in step: lines[i] is the line number for results[i].
struct Read {
  std::vector<Parsed> results;
  std::vector<std::size_t> lines;
};

Read Feed(const std::string& text) {
  WpCfgReader reader;
  Read read;
  std::istringstream in(text);
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (std::optional<Parsed> parsed = reader.Feed(line)) {
      // A fault is placed at the line just fed, while an entry or a skip is placed at the line
      // where its group began.
      read.lines.push_back(parsed->kind == Parsed::Kind::Fault ? number : reader.groupLine());
      read.results.push_back(std::move(*parsed));
    }
  }
  if (std::optional<Parsed> parsed = reader.Finish()) {
    read.lines.push_back(reader.groupLine());
    read.results.push_back(std::move(*parsed));
  }
  return read;
}

// As the white pages are saved: one group per entry, the type as a number
// (73 is I, 85 U), 64-bit times with an L.
constexpr const char* kWpCfg =
    "# white pages\n"
    "R0 :\n{\n  c = \"\";\n};\n"
    "R1 :\n{\n  c = \"N6RME\";\n  n = \"Bob\";\n  T = 73;\n  ch = 1;\n  s = 4;\n"
    "  h = \"N6RME.#NCA.CA.USA.NOAM\";\n  sh = \"N6RME.#NCA.CA.USA.NOAM\";\n  z = \"95623\";\n  sz = \"\";\n"
    "  q = \"El \\\"Dorado\\\"\";\n  sq = \"\";\n  m = 1508345100L;\n  ls = 1508345100L;\n};\n"
    "R2 = {\n  c = \"K1USR\"; // a user\n  T = 85;\n  h = \"N0JAL.OR.USA.NOAM\";\n  q = \"Boring\";\n"
    "  m = 0x4EC84300;\n}\n";

TEST(WpCfgReader, ReadsEachGroup) {
  const Read read = Feed(kWpCfg);
  ASSERT_EQ(read.results.size(), 3u);
  EXPECT_EQ(read.results[0].kind, Parsed::Kind::Skip);  // the empty first group
  ASSERT_EQ(read.results[1].kind, Parsed::Kind::Entry) << read.results[1].why;
  EXPECT_EQ(read.results[1].entry, (Entry{.call = "N6RME",
                                          .route = {"#NCA", "CA", "USA", "NOAM"},
                                          .city = "EL DORADO",
                                          .zip = "95623",
                                          .date = 1508345100}));
  EXPECT_EQ(read.lines[1], 6u);
  ASSERT_EQ(read.results[2].kind, Parsed::Kind::Entry);
  // Type 85 marks a user, so the entry is for the home BBS and leaves out the place "Boring". The
  // hexadecimal time 0x4EC84300 is 1321747200.
  EXPECT_EQ(read.results[2].entry,
            (Entry{.call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .date = 1321747200}));
}

TEST(WpCfgReader, ReportsWhatItCannotReadWithItsLine) {
  const Read read = Feed(
      "R1 :\n{\n  c = N6RME;\n  h = \"N6RME.CA.USA\";\n};\n"
      "c = \"K7ZS\";\n"
      "R2 :\n{\n  m = soon;\n  what\n};\n"
      "R3 :\n{\n  c = \"K7ZS\";\n");
  std::vector<std::size_t> faults;
  for (std::size_t i = 0; i < read.results.size(); ++i) {
    if (read.results[i].kind == Parsed::Kind::Fault) faults.push_back(read.lines[i]);
  }
  EXPECT_EQ(faults, (std::vector<std::size_t>{3, 6, 9, 10, 12}));
}

}  // namespace
}  // namespace tarnwell::list
