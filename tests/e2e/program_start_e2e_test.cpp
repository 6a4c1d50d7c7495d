// How the interactive program starts, or refuses to: its arguments, and a
// terminal it cannot draw on.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/e2e_fixture.h"
#include "io/unique_fd.h"
#include "support/under_sanitizer.h"

namespace tarnwell::e2e {
namespace {

ChildOutcome RunTarnwell(std::vector<std::string> args, int outputFd = -1) {
  return RunChild({.binary = TARNWELL_BINARY, .args = std::move(args), .outputFd = outputFd});
}

TEST(ProgramArguments, HelpAndVersionThatCannotBeWrittenFail) {
  const UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full.valid());
  for (const char* option : {"--help", "--version"}) {
    EXPECT_EQ(RunTarnwell({option}).status, 0) << option;
    EXPECT_EQ(RunTarnwell({option}, full.get()).status, 2) << option;
  }
}

TEST(ProgramArguments, AnUnexpectedArgumentIsQuoted) {
  const ChildOutcome run = RunTarnwell({"\x1b[2J"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tarnwell: unexpected argument ''$'\\033''[2J'; usage: tarnwell [--help | --version]\n");
}

// Refusals before the first screen: the reason on the terminal, status 1,
// the terminal as it was.
struct RefusedStart {
  const char* name;
  PtyScreen::Options options;
  const char* message;
  bool fewDescriptors = false;
};
void PrintTo(const RefusedStart& c, std::ostream* out) { *out << c.name; }

class RefusedStartTest : public ProgramTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTest, SaysWhyAndEndsWithStatusOne) {
  if (GetParam().fewDescriptors && test::kUnderSanitizer)
    GTEST_SKIP() << "the sanitizer's runtime needs more descriptors";
  auto term = Start(GetParam().options);
  const auto status = term->WaitExit();
  ASSERT_TRUE(status.has_value()) << term->Dump();
  ASSERT_TRUE(WIFEXITED(*status)) << term->Dump();
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  const std::string shown = term->Dump();
  EXPECT_TRUE(shown.starts_with(" 1|tarnwell: ")) << shown;
  EXPECT_NE(shown.find(GetParam().message), std::string::npos) << shown;
  EXPECT_TRUE(term->LineMode());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, RefusedStartTest,
    ::testing::Values(
        // No cursor addressing: only the last row could ever be drawn.
        RefusedStart{"DumbTerminal", {.term = "dumb"}, "tarnwell: cannot use the terminal type 'dumb'"},
        RefusedStart{"UnknownTerminal",
                     {.term = "no-such-terminal"},
                     "tarnwell: cannot use the terminal type 'no-such-terminal'"},
        // Too few descriptors to read the terminal description: not the type's fault.
        RefusedStart{"NoDescriptorLeft",
                     {.binary = "/bin/sh", .args = {"-c", "ulimit -n 5; exec \"$0\"", TARNWELL_BINARY}},
                     "Too many open files",
                     true}),
    [](const ::testing::TestParamInfo<RefusedStart>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarnwell::e2e
