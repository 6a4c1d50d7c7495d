// tarnwell-list reads a list as the searches read it, and shows its bytes on
// a terminal as tarnwell-find does.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/child_start.h"
#include "support/temp_tree.h"

namespace tarnwell::list {
namespace {

constexpr const char* kListBinary = TARNWELL_LIST_BINARY;

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs tarnwell-list in the tree with `out` as its standard output; gives
// the exit status, and what came through `readFrom` (when given).
Outcome RunList(const test::TempTree& tree, std::vector<std::string> args, int out, int readFrom) {
  args.insert(args.begin(), kListBinary);
  const pid_t pid = test::StartChild(
      {.argv = std::move(args), .env = test::EnvironmentWith({}), .workDir = tree.root(), .out = out});
  ::close(out);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; readFrom >= 0 && (n = ::read(readFrom, buffer, sizeof buffer)) > 0;)
    outcome.out.append(buffer, static_cast<std::size_t>(n));
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return outcome;
    }
  }
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return outcome;
}

Outcome RunOnAPipe(const test::TempTree& tree, std::vector<std::string> args) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  Outcome outcome = RunList(tree, std::move(args), ends[1], ends[0]);
  ::close(ends[0]);
  return outcome;
}

// A NUL byte between a line's CR and LF: the searches drop it before they
// cut the lines, so the line ends with CR LF, and the lines after it keep
// their numbers.
TEST(ListReadingTest, CheckCutsLinesAsTheSearchesDo) {
  test::TempTree tree;
  tree.File("nul.lst", std::string("QX1AB  .#RGN.ZZ.USA.NOAM { TOWN ZZ 1 }\r\0\n", 41) +
                           "QX2AB  .#RGN.ZZ.USA.NOAM { TOWN ZZ 2 }\r\n"
                           "QX1AB  .#RGN.ZZ.USA.NOAM { TOWN ZZ 1 }\r\n");
  const Outcome run = RunOnAPipe(tree, {"check", "nul.lst"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "nul.lst:3: QX1AB: listed again, as on line 1: the route search stops at that one\n");
}

TEST(ListReadingTest, CheckShowsListBytesOnATerminalAsGlyphs) {
  test::TempTree tree;
  tree.File("esc.lst",
            "QX9\x1b[2JZZ  .#RGN.ZZ.USA.NOAM { TOWN ZZ 1 }\r\n"
            "QX9\x1b[2JZZ  .#RGN.ZZ.USA.NOAM { TOWN ZZ 1 }\r\n");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const Outcome run = RunList(tree, {"check", "esc.lst"}, slave, master);
  ::close(master);
  EXPECT_EQ(run.status, 1);
  // The terminal turns the line feed into CR LF on its way out.
  EXPECT_EQ(run.out,
            "esc.lst:2: QX9\u2190[2JZZ: listed again, as on line 1: the route search stops at that one\r\n");
}

}  // namespace
}  // namespace tarnwell::list
