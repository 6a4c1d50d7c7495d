/*
 * Feeds ParseSettings whole settings texts as strings and checks the ServerSettings it returns, so
 * no settings file is needed on disk. One text sets the keys in mixed spellings, an empty one
 * shows the defaults, and a parameterised suite puts one bad line after a good list line. A bad
 * line does not end the parse: its text lands in settings.problems and the other fields are still
 * checked.
 */
#include "bbs/server_settings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "support/case_name.h"

namespace tarnwell::bbs {
namespace {

// The input mixes the forms a line may take: a comment, an empty line, CR LF ends, a key in either
// case and blanks around the value. The blank inside "extra list.txt" has to survive the trimming,
// and the name comes back in upper case.
TEST(ParseSettingsTest, ReadsEveryKeyAndKeepsTheListsInOrder) {
  const ServerSettings settings = ParseSettings(
      "# tarnwell-bbs on N0TST\n"
      "list = /var/lib/tarnwell/bbslist.txt\r\n"
      "  LIST=/var/lib/tarnwell/extra list.txt  \n"
      "\n"
      "wp = /var/ax25/fbb/wp/wp.sys\n"
      "Name = bbsfnd\n"
      "max = 40\n"
      "import = /var/ax25/fbb/mail/mail.in\n"
      "log = /var/log/tarnwell-bbs.log\n");
  EXPECT_EQ(settings.lists,
            (std::vector<std::string>{"/var/lib/tarnwell/bbslist.txt", "/var/lib/tarnwell/extra list.txt"}));
  EXPECT_EQ(settings.whitePages, "/var/ax25/fbb/wp/wp.sys");
  EXPECT_EQ(settings.name, "BBSFND");
  EXPECT_EQ(settings.maxLines, 40u);
  EXPECT_EQ(settings.importPath, "/var/ax25/fbb/mail/mail.in");
  EXPECT_EQ(settings.logPath, "/var/log/tarnwell-bbs.log");
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(settings.problems.empty()) << settings.problems.front();
}

TEST(ParseSettingsTest, AnEmptyFileGivesTheDefaults) {
  const ServerSettings settings = ParseSettings("");
  EXPECT_TRUE(settings.lists.empty());
  EXPECT_EQ(settings.name, "BBSLST");
  EXPECT_EQ(settings.maxLines, 100u);
  EXPECT_EQ(settings.importPath, "");
  EXPECT_EQ(settings.logPath, "");
}

struct ProblemCase {
  const char* name;
  const char* line;
  const char* problem;  // a piece of the problem's text
};

// gtest finds this by argument-dependent lookup; without it a case would be printed as the raw
// bytes of its pointers.
void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }

class SettingsProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(SettingsProblemTest, IsToldAndLeavesTheDefault) {
  const ServerSettings settings = ParseSettings(std::string("list = a.txt\n") + GetParam().line + "\n");
  // ASSERT rather than EXPECT, because the lines below index problems[0].
  ASSERT_EQ(settings.problems.size(), 1u);
  EXPECT_NE(settings.problems[0].find("line 2: "), std::string::npos) << settings.problems[0];
  EXPECT_NE(settings.problems[0].find(GetParam().problem), std::string::npos) << settings.problems[0];
  EXPECT_EQ(settings.name, "BBSLST");
  EXPECT_EQ(settings.maxLines, 100u);
  EXPECT_EQ(settings.lists, std::vector<std::string>{"a.txt"});
}

// The limits are tried one step outside: 0 and 10001 for max, seven characters for a name of at
// most six. In the last case the escape byte must come back as "?", giving "name = ?[2J".
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsProblemTest,
    ::testing::Values(ProblemCase{"NameOfSevenCharacters", "name = BBSLIST", "1 to 6 letters and digits"},
                      ProblemCase{"NameWithABlank", "name = BBS LS", "1 to 6 letters and digits"},
                      ProblemCase{"MaxZero", "max = 0", "a number from 1 to 10000"},
                      ProblemCase{"MaxWords", "max = many", "a number from 1 to 10000"},
                      ProblemCase{"MaxTooBig", "max = 10001", "a number from 1 to 10000"},
                      ProblemCase{"UnknownKey", "lists = b.txt", "unknown setting LISTS"},
                      ProblemCase{"NoEquals", "list b.txt", "no \"key = value\""},
                      ProblemCase{"ListWithoutName", "list =", "needs a file name"},
                      ProblemCase{"ControlBytesShownSafely", "name = \x1b[2J", "name = ?[2J"}),
    tarnwell::test::CaseName{});

}  // namespace
}  // namespace tarnwell::bbs
