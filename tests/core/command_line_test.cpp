/*
 * Walks whole argument lists through CommandLine and checks which arguments come out as options,
 * option values and positionals. Walk turns each option into one string, so a test compares the
 * full sequence at once.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwell {
namespace {

// Every option the walk meets, with the value it takes for --output.
std::vector<std::string> Walk(std::vector<std::string_view> args, std::vector<std::string_view>& positionals) {
  CommandLine line(args);
  std::vector<std::string> seen;
  while (const auto option = line.NextOption()) {
    std::optional<std::string_view> value;
    // A match takes the value from after the = or from the next argument, which then is neither
    // option nor positional; with nothing left it still matches, but `value` stays empty.
    if (line.Takes(*option, "--output", value)) {
      seen.push_back("output=" + (value ? std::string(*value) : std::string("<missing>")));
    } else {
      seen.emplace_back(*option);
    }
  }
  positionals = line.positionals();
  return seen;
}

TEST(CommandLineTest, OptionsAndPositionalsInAnyOrder) {
  std::vector<std::string_view> positionals;
  // ZZ follows -S yet stays positional, because Walk asks for a value only with --output.
  EXPECT_EQ(Walk({"-S", "ZZ", "--output", "o.txt", "list.txt", "--output=p.txt", "-"}, positionals),
            (std::vector<std::string>{"-S", "output=o.txt", "output=p.txt"}));
  EXPECT_EQ(positionals, (std::vector<std::string_view>{"ZZ", "list.txt", "-"}));
}

TEST(CommandLineTest, AfterTheDoubleDashEverythingIsPositional) {
  std::vector<std::string_view> positionals;
  EXPECT_EQ(Walk({"-R", "--", "-QX1", "--output"}, positionals), (std::vector<std::string>{"-R"}));
  EXPECT_EQ(positionals, (std::vector<std::string_view>{"-QX1", "--output"}));
}

TEST(CommandLineTest, AValueMissingAtTheEndAndNamesThatOnlyBeginAlike) {
  std::vector<std::string_view> positionals;
  EXPECT_EQ(Walk({"--outputs", "--output"}, positionals),
            (std::vector<std::string>{"--outputs", "output=<missing>"}));
  EXPECT_TRUE(positionals.empty());
}

}  // namespace
}  // namespace tarnwell
