// tarnwell-find run as a program: arguments in; standard output, standard
// error, the files it writes and its exit status out.
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"
#include "support/case_name.h"
#include "support/sample_list.h"
#include "support/temp_tree.h"

namespace tarnwell::e2e {
namespace {

using test::SampleLine;
using test::SampleText;
using test::TempTree;
using test::WorkedExample;

constexpr const char* kFindBinary = TARNWELL_FIND_BINARY;

const std::string kListCrLf = test::AllSamples();

ChildOutcome RunFindProgram(ChildLaunch launch) {
  launch.binary = kFindBinary;
  return RunChild(launch);
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string_view(kFindBinary).empty()) GTEST_SKIP() << "tarnwell-find is not built";
    tree_.File("list.txt", kListCrLf);
  }
  ChildOutcome Find(std::vector<std::string> args, std::string input = {}) {
    return RunFindProgram({.args = std::move(args), .input = std::move(input)});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(tree_.root() / name); }

  TempTree tree_;
};

// The option of a kind letter, in its long and its short form.
std::string LongOption(const WorkedExample& example) {
  switch (example.kind[0]) {
    case 'R': return "--route";
    case 'H': return "--hroute";
    case 'G': return "--grid";
    case 'C': return "--city";
    case 'S': return "--state";
    default: return "--zip";
  }
}
std::string ShortOption(const WorkedExample& example) { return std::string("-") + example.kind[0]; }

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class FindExample : public FindTest, public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(FindExample, IntoFiles) {
  const WorkedExample& example = GetParam();
  const ChildOutcome run = Find(
      {LongOption(example), example.typed, "list.txt", "--output", "out.txt", "--remaining", "rest.txt"});
  EXPECT_EQ(run.status, example.results.empty() ? 1 : 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(tree_.Read("out.txt"), SampleText(example.results));
  // After a route found the rest of the list is never read.
  EXPECT_EQ(tree_.Read("rest.txt"), SampleText(example.remaining));
  EXPECT_EQ(tree_.Read("list.txt"), kListCrLf);
}

// The short option and the key in lower case: the same results.
TEST_P(FindExample, ToStandardOutput) {
  const WorkedExample& example = GetParam();
  const ChildOutcome run = Find({ShortOption(example), LowerCase(example.typed), "list.txt"});
  EXPECT_EQ(run.status, example.results.empty() ? 1 : 0) << run.err;
  EXPECT_EQ(run.out, SampleText(example.results, "\n"));
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, FindExample, ::testing::ValuesIn(test::WorkedExamples()), test::CaseName{});

std::string Describe(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += a + " ";
  return text;
}

TEST_F(FindTest, ReadsStandardInput) {
  const std::string listLf = test::AllSamples("\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-Z", "995*"},
                                               std::vector<std::string>{"-Z", "995*", "-"},
                                               std::vector<std::string>{"-Z", "--", "995*", "-"}}) {
    const ChildOutcome run = Find(args, listLf);
    EXPECT_EQ(run.status, 0) << Describe(args) << run.err;
    EXPECT_EQ(run.out, SampleText({1, 2}, "\n")) << Describe(args);
  }
  // A CR alone ends a line too, and the last line needs no line end.
  const ChildOutcome crOnly = Find({"--city", "TESTVILLE", "--remaining", "rest.txt"},
                              SampleLine(3) + "\r" + SampleLine(2) + "\r" + SampleLine(1));
  EXPECT_EQ(crOnly.out, SampleText({2, 1}, "\n"));
  EXPECT_EQ(tree_.Read("rest.txt"), SampleText({3}));
}

TEST_F(FindTest, LineEndsOfStandardOutputAndAppending) {
  EXPECT_EQ(Find({"--crlf", "-S", "ZZ", "list.txt"}).out, SampleText({1, 3}));

  tree_.File("out.txt", "EARLIER\r\n");
  tree_.File("rest.txt", "STALE\r\n");
  ASSERT_EQ(Find({"-Z", "99501", "list.txt", "--output", "out.txt", "--append", "--remaining", "rest.txt"}).status, 0);
  EXPECT_EQ(tree_.Read("out.txt"), "EARLIER\r\n" + SampleText({1}));
  EXPECT_EQ(tree_.Read("rest.txt"), SampleText({2, 3, 4, 5}));  // replaced even when appending

  // Replacing: nothing found leaves an empty file behind.
  EXPECT_EQ(Find({"-C", "HEIGHTS", "list.txt", "--output=out.txt"}).status, 1);
  EXPECT_EQ(tree_.Read("out.txt"), "");
}

struct RefusalCase {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> mustNotExist;
};

TEST_F(FindTest, RefusesToWriteOverTheListOrOneFileTwice) {
  tree_.Link("list.txt", "soft.txt");
  tree_.HardLink("list.txt", "hard.txt");
  tree_.Dir("sub");
  tree_.Link("made-by-link.txt", "dangling");
  tree_.File("keep.txt", "KEEP\r\n");
  const std::vector<RefusalCase> cases = {
      {"output is the list", {"--output", "list.txt"}, {}},
      {"output is the list through a symbolic link", {"--output", "soft.txt"}, {}},
      {"output is the list through a hard link", {"--output", "hard.txt", "--remaining", "r1.txt"}, {"r1.txt"}},
      {"remaining is the list through a hard link", {"--output", "o1.txt", "--remaining", "hard.txt"}, {"o1.txt"}},
      {"remaining is the list by another spelling", {"--remaining", "sub/../list.txt"}, {}},
      {"output and remaining are one new file", {"--output", "new.txt", "--remaining", "./new.txt"}, {"new.txt"}},
      {"output and remaining are one existing file", {"--output", "keep.txt", "--remaining", "keep.txt"}, {}},
      {"remaining is created through a dangling link to the output",
       {"--output", "made-by-link.txt", "--remaining", "dangling"}, {"made-by-link.txt"}},
  };
  for (const RefusalCase& c : cases) {
    std::vector<std::string> args = {"-Z", "99501", "list.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildOutcome run = Find(args);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find("is the same file as"), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    for (const std::string& name : c.mustNotExist) EXPECT_FALSE(Exists(name)) << c.what << ": " << name;
  }
  EXPECT_EQ(tree_.Read("list.txt"), kListCrLf);
  EXPECT_EQ(tree_.Read("keep.txt"), "KEEP\r\n");

  // The list arriving on standard input is protected the same way.
  const ChildOutcome fromInput =
      RunFindProgram({.args = {"-Z", "99501", "--output", "hard.txt"}, .inputFile = tree_.Path("list.txt")});
  EXPECT_EQ(fromInput.status, 2);
  EXPECT_EQ(fromInput.err, "tarnwell-find: hard.txt is the same file as standard input; nothing was written\n");
  EXPECT_EQ(tree_.Read("list.txt"), kListCrLf);

  // Devices are no files to protect: /dev/null may take both streams.
  EXPECT_EQ(Find({"-Z", "99501", "list.txt", "--output", "/dev/null", "--remaining", "/dev/null"}).status, 0);
}

TEST_F(FindTest, FailuresNameTheFileTheReasonAndTheNumber) {
  struct Failure {
    std::vector<std::string> args;
    std::string err;
  };
  tree_.Dir("adir");
  const std::vector<Failure> cases = {
      {{"-C", "X", "nolist.txt", "--output", "out.txt"},
       "tarnwell-find: nolist.txt: No such file or directory: File NOT found (53)\n"},
      // Names are used as given: no case-insensitive lookup here.
      {{"-C", "X", "LIST.TXT"}, "tarnwell-find: LIST.TXT: No such file or directory: File NOT found (53)\n"},
      {{"-C", "X", "list.txt", "--output", "nodir/out.txt"},
       "tarnwell-find: nodir/out.txt: No such file or directory: Path not found (76)\n"},
      {{"-C", "X", "list.txt", "--remaining", "adir"}, "tarnwell-find: adir: Is a directory: Path/File access error (75)\n"},
  };
  for (const Failure& c : cases) {
    const ChildOutcome run = Find(c.args);
    EXPECT_EQ(run.status, 2) << Describe(c.args);
    EXPECT_EQ(run.err, c.err) << Describe(c.args);
  }
  EXPECT_FALSE(Exists("out.txt"));  // the list is opened before anything is written
}

TEST_F(FindTest, UsageErrorsHelpAndVersion) {
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"QX1AB", "list.txt"}, {"--route"}, {"--route", ""}, {"-R", "A", "--frobnicate"},
      {"-R", "-S", "A"}, {"-R", "A", "list.txt", "more"}, {"-R", "A", "--append"},
  };
  for (const auto& args : wrong) {
    const ChildOutcome run = Find(args);
    EXPECT_EQ(run.status, 2) << Describe(args);
    EXPECT_EQ(run.out, "") << Describe(args);
    EXPECT_TRUE(run.err.starts_with("tarnwell-find: ")) << run.err;
    EXPECT_NE(run.err.find("\nusage: tarnwell-find KIND KEY [LIST]"), std::string::npos) << run.err;
  }
  EXPECT_NE(Find({"--route", ""}).err.find("the search key is empty"), std::string::npos);

  const ChildOutcome help = Find({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: tarnwell-find KIND KEY [LIST]"));
  EXPECT_NE(help.out.find("--remaining FILE"), std::string::npos);
  const ChildOutcome version = Find({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("tarnwell-find ")) << version.out;
  EXPECT_TRUE(version.out.size() > 15 && std::isdigit(static_cast<unsigned char>(version.out[14]))) << version.out;
}

TEST_F(FindTest, EndsQuietlyWhenTheReaderGoesAway) {
  std::string big;
  for (int i = 0; i < 8000; ++i) big += kListCrLf;
  tree_.File("big.txt", big);
  const ChildOutcome run = RunFindProgram({.args = {"-R", "QX*", "big.txt"}, .readLimit = 4096});
  EXPECT_EQ(run.status, 128 + SIGPIPE);
  EXPECT_EQ(run.err, "");
}

TEST_F(FindTest, ShowsControlBytesOnATerminalAsGlyphs) {
  tree_.File("odd.txt", "QX9ZZ  .\x1B[2J.ZZ { CAF\x82 ZZ 1 }\r\n");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const ChildOutcome run = RunFindProgram({.args = {"-S", "ZZ", "odd.txt"}, .outputFd = slave});
  close(slave);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  close(master);
  EXPECT_EQ(run.status, 0) << run.err;
  // The terminal turns the line feed into CR LF on its way out.
  EXPECT_EQ(shown, "QX9ZZ  .\u2190[2J.ZZ { CAF\u00E9 ZZ 1 }\r\n");

  // Into a file the same line goes byte for byte.
  ASSERT_EQ(Find({"-S", "ZZ", "odd.txt", "--output", "out.txt"}).status, 0);
  EXPECT_EQ(tree_.Read("out.txt"), tree_.Read("odd.txt"));
}

}  // namespace
}  // namespace tarnwell::e2e
