// tarnwell-find run as a program: arguments in; standard output, standard
// error, the files it writes and its exit status out.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/child_process.h"
#include "support/case_name.h"
#include "support/child_start.h"
#include "support/sample_list.h"
#include "support/temp_tree.h"
#include "support/under_sanitizer.h"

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

// tarnwell-find with its standard output on a pseudo-terminal, and what the
// terminal got.
struct OnTerminal {
  ChildOutcome run;
  std::string shown;
};

OnTerminal RunFindOnTerminal(ChildLaunch launch) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  launch.outputFd = slave;
  OnTerminal result{RunFindProgram(std::move(launch)), {}};
  close(slave);
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    result.shown.append(buffer, static_cast<std::size_t>(n));
  close(master);
  return result;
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
  switch (example.kind) {
    case 'R': return "--route";
    case 'H': return "--hroute";
    case 'G': return "--grid";
    case 'C': return "--city";
    case 'S': return "--state";
    default: return "--zip";
  }
}
std::string ShortOption(const WorkedExample& example) { return std::string("-") + example.kind; }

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

INSTANTIATE_TEST_SUITE_P(WorkedExample, FindExample, ::testing::ValuesIn(test::WorkedExamples()),
                         test::CaseName{});

std::string Describe(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += a + " ";
  return text;
}

TEST_F(FindTest, ReadsStandardInput) {
  const std::string listLf = test::AllSamples("\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-Z", "995*"}, std::vector<std::string>{"-Z", "995*", "-"},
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
  ASSERT_EQ(
      Find({"-Z", "99501", "list.txt", "--output", "out.txt", "--append", "--remaining", "rest.txt"}).status,
      0);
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
      {"output is the list through a hard link",
       {"--output", "hard.txt", "--remaining", "r1.txt"},
       {"r1.txt"}},
      {"remaining is the list through a hard link",
       {"--output", "o1.txt", "--remaining", "hard.txt"},
       {"o1.txt"}},
      {"remaining is the list by another spelling", {"--remaining", "sub/../list.txt"}, {}},
      {"output and remaining are one new file",
       {"--output", "new.txt", "--remaining", "./new.txt"},
       {"new.txt"}},
      {"output and remaining are one existing file", {"--output", "keep.txt", "--remaining", "keep.txt"}, {}},
      {"remaining is created through a dangling link to the output",
       {"--output", "made-by-link.txt", "--remaining", "dangling"},
       {"made-by-link.txt"}},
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
  EXPECT_EQ(fromInput.err,
            "tarnwell-find: 'hard.txt' is the same file as standard input; nothing was written\n");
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
  ASSERT_EQ(mkfifo((tree_.root() / "pipe").c_str(), 0644), 0);
  const std::vector<Failure> cases = {
      {{"-C", "X", "nolist.txt", "--output", "out.txt"},
       "tarnwell-find: 'nolist.txt': No such file or directory: File NOT found (53)\n"},
      // Names are used as given: no case-insensitive lookup here.
      {{"-C", "X", "LIST.TXT"},
       "tarnwell-find: 'LIST.TXT': No such file or directory: File NOT found (53)\n"},
      {{"-C", "X", "list.txt", "--output", "nodir/out.txt"},
       "tarnwell-find: 'nodir/out.txt': No such file or directory: Path not found (76)\n"},
      {{"-C", "X", "list.txt", "--remaining", "adir"},
       "tarnwell-find: 'adir': Is a directory: Path/File access error (75)\n"},
      // A pipe that nobody reads fails at once instead of keeping the program.
      {{"-C", "X", "list.txt", "--output", "pipe"},
       "tarnwell-find: 'pipe': No such device or address: Device unavailable (68)\n"},
      // No byte of a name reaches the terminal raw.
      {{"-C", "X", "no\x1b]0;owned\a.txt"},
       "tarnwell-find: 'no'$'\\033'']0;owned'$'\\a''.txt': No such file or directory: File NOT found (53)\n"},
      {{"-C", "X", "list.txt", "--output",
        "it's/\x9b"
        "2J"},
       "tarnwell-find: 'it'\\''s/'$'\\233''2J': No such file or directory: Path not found (76)\n"},
  };
  for (const Failure& c : cases) {
    const ChildOutcome run = Find(c.args);
    EXPECT_EQ(run.status, 2) << Describe(c.args);
    EXPECT_EQ(run.err, c.err) << Describe(c.args);
  }
  EXPECT_FALSE(Exists("out.txt"));  // the list is opened before anything is written
}

// A search that cannot start (a file of it cannot be opened) leaves the
// files it would have written as they were.
TEST_F(FindTest, ASearchThatCannotStartEmptiesNoFile) {
  tree_.Dir("adir");
  const std::vector<std::vector<std::string>> cases = {
      {"-S", "CA", "list.txt", "--output", "prev.txt", "--remaining", "nodir/r.txt"},
      {"-S", "CA", "list.txt", "--output", "prev.txt", "--remaining", "adir"},
      {"-S", "CA", "list.txt", "--output", "adir", "--remaining", "rest.txt"},
  };
  for (const std::vector<std::string>& args : cases) {
    tree_.File("prev.txt", "EARLIER\r\n");
    tree_.File("rest.txt", "OLDER REST\r\n");
    EXPECT_EQ(Find(args).status, 2) << Describe(args);
    EXPECT_EQ(tree_.Read("prev.txt"), "EARLIER\r\n") << Describe(args);
    EXPECT_EQ(tree_.Read("rest.txt"), "OLDER REST\r\n") << Describe(args);
  }
  // Too few descriptors for the second file: the first is not emptied either.
  if (test::kUnderSanitizer) return;  // its runtime needs more descriptors
  tree_.File("prev.txt", "EARLIER\r\n");
  const ChildOutcome run = RunChild(
      {.binary = "/bin/sh",
       .args = {"-c", "ulimit -n 5; exec \"$0\" -S CA list.txt --output prev.txt --remaining rest.txt",
                TARNWELL_FIND_BINARY},
       .workDir = tree_.root()});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("(67)"), std::string::npos) << run.err;
  EXPECT_EQ(tree_.Read("prev.txt"), "EARLIER\r\n");
}

TEST_F(FindTest, UsageErrorsHelpAndVersion) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"QX1AB", "list.txt"},
      {"--route"},
      {"--route", ""},
      {"-R", "A", "--frobnicate"},
      {"-R", "-S", "A"},
      {"-R", "A", "-", "-"},
      {"-R", "A", "--append"},
      {"-S", "A", "--color=sometimes"},
  };
  for (const auto& args : wrong) {
    const ChildOutcome run = Find(args);
    EXPECT_EQ(run.status, 2) << Describe(args);
    EXPECT_EQ(run.out, "") << Describe(args);
    EXPECT_TRUE(run.err.starts_with("tarnwell-find: ")) << run.err;
    EXPECT_NE(run.err.find("\nusage: tarnwell-find KIND KEY [LIST...]"), std::string::npos) << run.err;
  }
  EXPECT_NE(Find({"--route", ""}).err.find("the search key is empty"), std::string::npos);

  const ChildOutcome help = Find({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: tarnwell-find KIND KEY [LIST...]"));
  EXPECT_NE(help.out.find("--remaining FILE"), std::string::npos);
  const ChildOutcome version = Find({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("tarnwell-find ")) << version.out;
  EXPECT_TRUE(version.out.size() > 15 && std::isdigit(static_cast<unsigned char>(version.out[14])))
      << version.out;
}

// With too little address space for every reading thread's stack (ulimit -v)
// the search goes on with the threads it could start: the same results, no
// abort. Tighter still, what fails is a numbered error, never an abort.
TEST_F(FindTest, SearchesOnWithTheThreadsThatCouldStart) {
  if (test::kUnderSanitizer)
    GTEST_SKIP() << "the sanitizer's runtime needs more address space than the limit leaves";
  std::string big, want;
  while (big.size() < (std::size_t{4} << 20)) {
    big += kListCrLf;
    want += SampleText({1, 3});
  }
  tree_.File("big.txt", big);
  const auto run = [](const char* limit, const char* files) {
    const std::string command =
        std::string("ulimit -v ") + limit + " && exec '" + kFindBinary + "' -S ZZ big.txt " + files;
    return RunChild({.binary = "/bin/sh", .args = {"-c", command}});
  };
  const ChildOutcome enough = run("35000", "--output out.txt");
  EXPECT_EQ(enough.status, 0) << enough.err;
  EXPECT_EQ(enough.err, "");
  const std::string got = tree_.Read("out.txt");
  EXPECT_TRUE(got == want) << got.size() << " bytes of results, " << want.size() << " wanted";

  const ChildOutcome tight = run("30000", "--output out.txt --remaining rest.txt");
  if (tight.status != 0) {
    EXPECT_EQ(tight.status, 2) << tight.err;
    EXPECT_NE(tight.err.find("Out of memory (7)"), std::string::npos) << tight.err;
  }
}

// A write that fails part of the way, past the file-size limit or on a full
// device, for each file the search writes: a full disk (61) and status 2,
// and the file ends at its last whole line, so that a later --append goes
// on after a whole line too.
struct FailedWriteCase {
  const char* name;
  const char* command;  // run by sh in the test's directory; $FIND is the program
  const char* file;     // the file left behind, or empty
  bool results;         // the file holds results (state ZZ), else every line
  const char* before;   // what the file held before the runs
};
void PrintTo(const FailedWriteCase& c, std::ostream* out) { *out << c.name; }

class FailedWriteTest : public FindTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, IsAFullDiskAndLeavesWholeLines) {
  const FailedWriteCase& c = GetParam();
  std::string big;
  std::string results;
  for (int i = 0; i < 40000; ++i) {
    const std::string state = i % 5 == 0 ? "YY" : "ZZ";
    const std::string line =
        "QX" + std::to_string(10000 + i) + "AB  .#RGN." + state + ".CTRY.CONT { TOWN " + state + " 99501 }\r\n";
    big += line;
    if (state == "ZZ") results += line;
  }
  tree_.File("big.txt", big);
  if (*c.file != '\0') tree_.File(c.file, c.before);
  const ChildOutcome run = RunChild({.binary = "/bin/sh",
                                     .args = {"-c", c.command},
                                     .env = {std::string("FIND=") + kFindBinary}});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("Disk full (61)"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
  if (*c.file == '\0') return;
  const std::string written = tree_.Read(c.file);
  ASSERT_TRUE(written.starts_with(c.before));
  const std::string added = written.substr(std::string_view(c.before).size());
  EXPECT_GT(added.size(), 1000u);
  EXPECT_EQ((c.results ? results : big).compare(0, added.size(), added), 0);
  EXPECT_TRUE(added.ends_with("\r\n")) << added.substr(added.size() - std::min<std::size_t>(40, added.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedWriteTest,
    ::testing::Values(
        FailedWriteCase{"OutputPastTheSizeLimit", "ulimit -f 100 && exec \"$FIND\" -S ZZ big.txt --output f.txt",
                        "f.txt", true, ""},
        FailedWriteCase{"RemainingPastTheSizeLimit",
                        "ulimit -f 100 && exec \"$FIND\" -S QQ big.txt --remaining r.txt", "r.txt", false, ""},
        FailedWriteCase{"RemainingOnAFullDevice", "exec \"$FIND\" -S QQ big.txt --remaining /dev/full -q", "",
                        false, ""},
        FailedWriteCase{"StandardOutputPastTheSizeLimit", "ulimit -f 100 && exec \"$FIND\" -S ZZ big.txt --crlf > o.txt",
                        "o.txt", true, ""},
        // The second run finds the file at its limit and adds nothing.
        FailedWriteCase{"AppendedTwicePastTheSizeLimit",
                        "ulimit -f 100 && \"$FIND\" -S ZZ big.txt --output a.txt --append;"
                        " exec \"$FIND\" -S ZZ big.txt --output a.txt --append",
                        "a.txt", true, "KEPT  .#A.ZZ { OLD ZZ 1 }\r\n"}),
    test::CaseName{});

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
  const auto [run, shown] = RunFindOnTerminal({.args = {"-S", "ZZ", "odd.txt"}});
  EXPECT_EQ(run.status, 0) << run.err;
  // The terminal turns the line feed into CR LF on its way out. On a
  // terminal the state word is marked, and only the marks are escapes.
  EXPECT_EQ(shown, "QX9ZZ  .\u2190[2J.ZZ { CAF\u00E9 \x1b[01;31mZZ\x1b[m 1 }\r\n");

  // A terminal named as a file gets glyphs too, results and remaining lines.
  tree_.File("both.txt", "QX9ZZ  .\x1B[2J.ZZ { CAF\x82 ZZ 1 }\r\nQX8YY  .\x1B]0;x\x07.YY { B YY 2 }\r\n");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string terminal = ttyname(slave);
  const ChildOutcome named = Find({"-S", "ZZ", "both.txt", "--output", terminal, "--remaining", terminal});
  close(slave);
  std::string namedShown;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    namedShown.append(buffer, static_cast<std::size_t>(n));
  close(master);
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(namedShown.find('\x1B'), std::string::npos) << namedShown;
  EXPECT_EQ(namedShown.find('\x07'), std::string::npos) << namedShown;
  EXPECT_NE(namedShown.find("QX9ZZ  .\u2190[2J.ZZ { CAF\u00E9 ZZ 1 }"), std::string::npos) << namedShown;
  EXPECT_NE(namedShown.find("QX8YY  .\u2190]0;x\u2022.YY { B YY 2 }"), std::string::npos) << namedShown;

  // Into a file the same line goes byte for byte.
  ASSERT_EQ(Find({"-S", "ZZ", "odd.txt", "--output", "out.txt"}).status, 0);
  EXPECT_EQ(tree_.Read("out.txt"), tree_.Read("odd.txt"));
}

// Several lists: each read in turn, the results in order; the remaining
// lines of every list, in order, in the one remaining-records file; a list's
// name before its results only when asked for.
TEST_F(FindTest, SeveralListsAreReadInTurn) {
  tree_.File("b.txt", SampleText({3, 2}));
  const std::string standardInput = SampleText({1});
  const ChildOutcome run =
      Find({"-S", "ZZ", "list.txt", "-", "b.txt", "--remaining", "rest.txt"}, standardInput);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, SampleText({1, 3}, "\n") + SampleText({1}, "\n") + SampleText({3}, "\n"));
  EXPECT_EQ(tree_.Read("rest.txt"), SampleText({2, 4, 5, 2}));

  const ChildOutcome named = Find({"--with-filename", "-S", "ZZ", "list.txt", "-", "b.txt"}, standardInput);
  EXPECT_EQ(named.out, "list.txt:" + SampleText({1}, "\n") + "list.txt:" + SampleText({3}, "\n") +
                           "(standard input):" + SampleText({1}, "\n") + "b.txt:" + SampleText({3}, "\n"));
  // The output file holds the results as they are, whatever is asked of
  // standard output.
  ASSERT_EQ(Find({"--with-filename", "-S", "ZZ", "list.txt", "b.txt", "--output", "out.txt"}).status, 0);
  EXPECT_EQ(tree_.Read("out.txt"), SampleText({1, 3, 3}));
  // An exact route search ends at its find: later lists are not read.
  const ChildOutcome route = Find({"-R", "QX1CD", "list.txt", "b.txt", "--remaining", "rest.txt"});
  EXPECT_EQ(route.out, SampleText({2}, "\n"));
  EXPECT_EQ(tree_.Read("rest.txt"), SampleText({1}));
  // A list that cannot be read fails the call before anything is written.
  const ChildOutcome missing = Find({"-S", "ZZ", "list.txt", "none.txt", "--output", "new.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_FALSE(Exists("new.txt"));
}

// -c, -q and the exit statuses, as grep has them.
TEST_F(FindTest, CountQuietAndTheExitStatus) {
  tree_.File("b.txt", SampleText({2}));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"-c", "-S", "ZZ", "list.txt"}, 0, "2\n"},
      {{"--count", "-S", "ZZ", "list.txt", "b.txt"}, 0, "2\n0\n"},
      {{"-c", "--with-filename", "-S", "ZZ", "list.txt", "b.txt"}, 0, "list.txt:2\nb.txt:0\n"},
      {{"-c", "-S", "ZZ", "b.txt"}, 1, "0\n"},
      {{"-c", "-S", "ZZ", "list.txt", "--output", "out.txt"}, 0, "2\n"},
      {{"-q", "-S", "ZZ", "list.txt"}, 0, ""},
      {{"--quiet", "-c", "-S", "ZZ", "b.txt"}, 1, ""},
      {{"-q", "-S", "ZZ", "none.txt"}, 2, ""},
      {{"-S", "QQ", "list.txt"}, 1, ""},
  };
  for (const Case& c : cases) {
    const ChildOutcome run = Find(c.args);
    EXPECT_EQ(run.status, c.status) << Describe(c.args) << run.err;
    EXPECT_EQ(run.out, c.out) << Describe(c.args);
  }
  // The results still go to the output file under -c and -q.
  EXPECT_EQ(tree_.Read("out.txt"), SampleText({1, 3}));
  EXPECT_NE(Find({"-q", "-S", "ZZ", "none.txt"}).err.find("File NOT found (53)"), std::string::npos);
}

// The part that matched is marked as grep marks it: always, never, or on a
// terminal only and not under NO_COLOR. The file name and its separator get
// grep's colours too.
TEST_F(FindTest, MarksTheMatchedPartWhenAskedOrOnATerminal) {
  const std::string marked = "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE \x1b[01;31mZZ\x1b[m 99501 }\n";
  const ChildOutcome always = Find({"--color=always", "-S", "ZZ", "list.txt"});
  EXPECT_TRUE(always.out.starts_with(marked)) << always.out;
  const ChildOutcome named = Find({"--color=always", "--with-filename", "-H", "ZZ.CTRY", "list.txt"});
  EXPECT_TRUE(named.out.starts_with(
      "\x1b[35mlist.txt\x1b[m\x1b[36m:\x1b[mQX1AB  .#RGN.\x1b[01;31mZZ.CTRY\x1b[m.CONT"))
      << named.out;
  // Not on a terminal, auto marks nothing; nor does never.
  for (const char* when : {"--color=auto", "--color", "--color=never"}) {
    EXPECT_EQ(Find({when, "-S", "ZZ", "list.txt"}).out, SampleText({1, 3}, "\n")) << when;
  }

  struct TerminalCase {
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool marks;
  };
  const std::vector<TerminalCase> onTerminal = {
      {{"-Z", "99501", "list.txt"}, {"NO_COLOR="}, true},
      {{"-Z", "99501", "list.txt"}, {"NO_COLOR=1"}, false},
      {{"--color=always", "-Z", "99501", "list.txt"}, {"NO_COLOR=1"}, true},
      {{"--color=never", "-Z", "99501", "list.txt"}, {"NO_COLOR="}, false},
  };
  for (const TerminalCase& c : onTerminal) {
    const auto [run, shown] = RunFindOnTerminal({.args = c.args, .env = c.env});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string zip = c.marks ? "\x1b[01;31m99501\x1b[m" : "99501";
    EXPECT_EQ(shown, "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ " + zip + " }\r\n")
        << Describe(c.args) << " " << c.env[0];
  }
}

// tarnwell-find started with its standard output on a pipe that the test reads
// at its own pace.
class RunningFind {
 public:
  RunningFind(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<std::string> argv = {kFindBinary};
    argv.insert(argv.end(), args.begin(), args.end());
    try {
      pid_ = test::StartChild({.argv = std::move(argv),
                               .env = test::EnvironmentWith({}),
                               .workDir = dir,
                               .in = null,
                               .out = ends[1],
                               .err = null});
    } catch (...) {
      close(null);
      close(ends[0]);
      close(ends[1]);
      throw;
    }
    close(null);
    close(ends[1]);
    out_ = ends[0];
  }
  ~RunningFind() {
    if (!status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }
  RunningFind(const RunningFind&) = delete;
  RunningFind& operator=(const RunningFind&) = delete;

  // Reads up to `most` bytes, waiting at most `waitMs` for some; false at the end.
  bool Read(std::size_t most, int waitMs = 5000) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    std::string buffer(most, '\0');
    const ssize_t n = read(out_, buffer.data(), most);
    if (n <= 0) return false;
    out.append(buffer.data(), static_cast<std::size_t>(n));
    return true;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // The wait status once it has ended, waiting up to `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      } else if (std::chrono::steady_clock::now() >= deadline) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return status_;
  }

  std::string out;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::optional<int> status_;
};

// Ended by a signal in the middle of a long output, the program still leaves
// whole lines in every stream: its scan stops between two lines, the files
// are flushed, and the signal then ends it (the shell sees 128 + signal).
TEST_F(FindTest, ATerminationSignalEndsTheOutputAtALineBoundary) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += kListCrLf;
  tree_.File("big.txt", big);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    RunningFind find({"-R", "QX*", "big.txt", "--remaining", "rest.txt"}, tree_.root());
    while (find.out.size() < (std::size_t{256} << 10) && find.Read(4096)) {
    }
    ASSERT_GE(find.out.size(), std::size_t{256} << 10);
    find.Signal(signal);
    while (find.Read(65536)) {
    }
    const auto status = find.Wait(std::chrono::milliseconds(3000));
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), signal);

    EXPECT_LT(find.out.size(), SampleText({1, 2, 3, 5}, "\n").size() * 20000) << "ended before the signal";
    ASSERT_TRUE(find.out.ends_with('\n')) << "ends with \"" << find.out.substr(find.out.size() - 20) << "\"";
    std::size_t lines = 0;
    for (std::size_t at = 0; at < find.out.size(); ++lines) {
      const std::size_t end = find.out.find('\n', at);
      const std::string line = find.out.substr(at, end - at);
      ASSERT_TRUE(line == SampleLine(1) || line == SampleLine(2) || line == SampleLine(3) ||
                  line == SampleLine(5))
          << "line " << lines + 1 << ": " << line;
      at = end + 1;
    }
    const std::string rest = tree_.Read("rest.txt");
    EXPECT_FALSE(rest.empty());
    EXPECT_EQ(rest.size() % (SampleLine(4).size() + 2), 0u);
    EXPECT_TRUE(rest.ends_with(SampleLine(4) + "\r\n"));
  }
}

// A named pipe as the list is waited for until a writer comes; a signal ends
// that wait.
TEST_F(FindTest, AListPipeWithoutAWriterIsWaitedForUntilASignal) {
  const auto fifo = tree_.root() / "list.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  {
    RunningFind find({"-S", "ZZ", "list.fifo"}, tree_.root());
    EXPECT_FALSE(find.Wait(std::chrono::milliseconds(300)).has_value()) << "did not wait for a writer";
    find.Signal(SIGTERM);
    const auto status = find.Wait(std::chrono::milliseconds(2000));
    ASSERT_TRUE(status.has_value()) << "the signal did not end the wait";
    ASSERT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  }
  RunningFind find({"-S", "ZZ", "list.fifo"}, tree_.root());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  {
    const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, kListCrLf.data(), kListCrLf.size()), static_cast<ssize_t>(kListCrLf.size()));
    close(writer);
  }
  while (find.Read(4096)) {
  }
  const auto status = find.Wait(std::chrono::milliseconds(2000));
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(find.out, SampleText({1, 3}, "\n"));
}

}  // namespace
}  // namespace tarnwell::e2e
