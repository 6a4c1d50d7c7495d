// The batch command and the interactive program must agree to the byte: the
// same list and key give the same results file and the same remaining-records
// file, whichever program wrote them.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "e2e/pty_screen.h"
#include "platform/temp_tree.h"

namespace tarnwell::e2e {
namespace {

using testing::TempTree;

// A seeded list in the usual line shape, with the awkward lines a real list
// holds: headings, comments, blank lines, missing braces, trailing dots,
// leading blanks, tabs and 8-bit bytes.
std::string GeneratedList(unsigned seed, int lines) {
  std::mt19937 random(seed);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const std::vector<std::string> states = {"ZZ", "YY", "XX", "ZY"};
  const std::vector<std::string> cities = {"TESTVILLE", "TESTVILLE HEIGHTS", "NORTHFIELD", "LAKEMONT"};
  const std::vector<std::string> odd = {"; heading line",  "",   "   ",     "QX9ZZ",
                                        "QX1AB  .ZZ.",     "\tQX5AA  .ZZ { TESTVILLE ZZ 99501 }",
                                        "  QX1AB  .#RGN.ZZ { TESTVILLE ZZ 99501 }",
                                        "QX7\xe4\xfc  .AB12.ZZ { TESTVILLE ZZ 99501",
                                        "9QX3GH  .#RGN.ZZ.CTRY { TESTVILLE ZZ 99501 }"};
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (random() % 10 == 0) {
      text += pick(odd);
    } else {
      const std::string state = pick(states);
      text += "QX" + std::to_string(random() % 10) + static_cast<char>('A' + random() % 26) +
              static_cast<char>('A' + random() % 26) + std::string(2 + random() % 3, ' ');
      if (random() % 2) text += ".AB" + std::to_string(10 + random() % 90);
      text += ".#RGN." + state + ".CTRY.CONT { " + pick(cities) + " " + state + " 99" +
              std::to_string(100 + random() % 900) + " }";
    }
    text += random() % 7 == 0 ? "\n" : "\r\n";
  }
  return text;
}

struct Search {
  const char* letter;
  const char* key;
};

class FindMatchesInteractive : public ::testing::TestWithParam<Search> {};

TEST_P(FindMatchesInteractive, SameResultsAndRemainingFiles) {
  const Search search = GetParam();
  TempTree tree;
  tree.File("list.txt", GeneratedList(7, 3000));

  // The interactive program, through its whole dialogue.
  {
    PtyScreen::Options options;
    options.binary = TARNWELL_BINARY;
    options.workDir = tree.root();
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForRow(25, "Hit <Enter> with no Filename to quit")) << screen.Dump();
    screen.Type("list.txt\r");
    ASSERT_TRUE(screen.WaitForRow(25, "Hit <Enter> for screen output only")) << screen.Dump();
    screen.Type("results.txt\r");
    ASSERT_TRUE(screen.WaitForRow(25, "<Y>es <N>o <Q>uit")) << screen.Dump();
    screen.Type("y");
    ASSERT_TRUE(screen.WaitForRow(18, "remaining file to be produced")) << screen.Dump();
    screen.Type("rest.txt\r");
    ASSERT_TRUE(screen.WaitForRow(25, "Are these Path/Files OK ?")) << screen.Dump();
    screen.Type("y");
    ASSERT_TRUE(screen.WaitForRow(12, "Search for <R>oute")) << screen.Dump();
    screen.Type(search.letter);
    screen.Settle();
    screen.Type(std::string(search.key) + "\r");
    ASSERT_TRUE(screen.WaitForRow(25, "<A>nother <Q>uit", std::chrono::seconds(10))) << screen.Dump();
    screen.Type("q");
    const auto status = screen.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }

  // The batch command on the same list and key.
  const char option = static_cast<char>(std::toupper(static_cast<unsigned char>(search.letter[0])));
  const std::string command = std::string("'") + TARNWELL_FIND_BINARY + "' -" + option + " '" +
                              search.key + "' list.txt --output batch-results.txt --remaining batch-rest.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  ASSERT_LE(WEXITSTATUS(status), 1) << command;

  // Typed names are created under their upper-case spelling.
  const std::string results = tree.Read("RESULTS.TXT");
  const std::string rest = tree.Read("REST.TXT");
  EXPECT_EQ(tree.Read("batch-results.txt"), results);
  EXPECT_EQ(tree.Read("batch-rest.txt"), rest);
  EXPECT_EQ(WEXITSTATUS(status), results.empty() ? 1 : 0);
  EXPECT_FALSE(results.empty() && rest.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FindMatchesInteractive,
                         ::testing::Values(Search{"s", "zz"}, Search{"z", "991*"}, Search{"c", "testville"},
                                           Search{"g", "ab1*"}, Search{"g", "zz"}, Search{"h", "zz.ctry"},
                                           Search{"r", "qx1*"}, Search{"r", "qx1ab"}, Search{"r", "qx9zz"}));

}  // namespace
}  // namespace tarnwell::e2e
