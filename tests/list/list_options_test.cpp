/*
 * Checks how a command line becomes a ListRequest. One test reads back the fields of good command
 * lines, the other compares the problem text of bad ones. Both go through Parse, whose vector
 * parameter lets a case be written as a braced list.
 */
#include "list/list_options.h"

#include <gtest/gtest.h>

namespace tarnwell::list {
namespace {

using Action = ListRequest::Action;

ListRequest Parse(std::vector<std::string_view> args) { return ParseListArguments(args); }

TEST(ParseListArguments, ReadsBothCommands) {
  // After "--" even "-b" counts as a file name, so it joins a.txt in files; out.txt does not,
  // being the value of --output.
  const ListRequest import = Parse({"import", "--format=wp", "a.txt", "--output", "out.txt", "--", "-b"});
  EXPECT_EQ(import.action, Action::Import);
  EXPECT_EQ(import.format, SourceFormat::WpUpdates);
  EXPECT_EQ(import.outputPath, "out.txt");
  EXPECT_EQ(import.files, (std::vector<std::string>{"a.txt", "-b"}));
  const ListRequest check = Parse({"--fix", "check", "list.txt", "--output=new.txt"});
  EXPECT_EQ(check.action, Action::Check);
  EXPECT_TRUE(check.fix);
  EXPECT_EQ(check.files, std::vector<std::string>{"list.txt"});
  // A request for help or the version wins over the rest, even over "nonsense", which is no
  // command.
  EXPECT_EQ(Parse({"check", "bad", "--help"}).action, Action::Help);
  EXPECT_EQ(Parse({"--version", "nonsense"}).action, Action::Version);
}

TEST(ParseListArguments, ReportsTheFirstProblem) {
  struct Case {
    std::vector<std::string_view> args;
    const char* problem;
  };
  const Case cases[] = {
      {{}, "no command given (import or check)"},
      {{"merge", "a"}, "unknown command 'merge' (import or check)"},
      {{"import"}, "no file to import given"},
      {{"check"}, "no list to check given"},
      {{"import", "--format", "fbb", "a"},
       "unknown format 'fbb' (wp, mail, hroute, wpsys, wpcfg, wpagebbs or list)"},
      {{"import", "a", "--format"}, "--format needs a value"},
      {{"import", "--fix", "a"}, "--fix belongs to check"},
      {{"check", "--format", "list", "a"}, "--format belongs to import"},
      {{"check", "--output", "o", "a"}, "check takes --output only with --fix"},
      {{"import", "-o", "a"}, "unknown option '-o'"},
      {{"import", "--output=", "a"}, "--output needs a file name"},
      {{"import", "", "a"}, "a file name is empty"},
  };
  // The problem text doubles as the failure message, so a failing case can be told from its
  // neighbours.
  for (const Case& c : cases) {
    const ListRequest request = Parse(c.args);
    EXPECT_EQ(request.action, Action::UsageError) << c.problem;
    EXPECT_EQ(request.problem, c.problem);
  }
}

}  // namespace
}  // namespace tarnwell::list
