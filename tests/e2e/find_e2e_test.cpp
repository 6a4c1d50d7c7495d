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
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/temp_tree.h"

namespace {

using tarnwell::testing::TempTree;

constexpr const char* kFindBinary = TARNWELL_FIND_BINARY;

const std::vector<std::string> kLines = {
    "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }",
    "QX1CD  .AB12.#RGN.YY.CTRY.CONT { TESTVILLE HEIGHTS YY 99512 }",
    "QX2EF  .AC34.#OTHR.ZZ.CTRY.CONT { NORTHFIELD ZZ 99777 }",
    "9QX3GH  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }",
    "QX4IJ  .#RGN.ZZ.CTRY.CONT.",
};

// Lines 1 to 5 of kLines, each followed by `end`.
std::string Lines(const std::vector<int>& numbers, std::string_view end) {
  std::string text;
  for (const int n : numbers) {
    text += kLines.at(static_cast<std::size_t>(n - 1));
    text += end;
  }
  return text;
}

const std::string kListCrLf = Lines({1, 2, 3, 4, 5}, "\r\n");

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

struct Launch {
  std::vector<std::string> args;
  std::string input;               // written to standard input, unless inputFile is set
  std::string inputFile;           // opened as standard input
  int outputFd = -1;               // standard output goes here instead of a pipe
  std::size_t readLimit = std::string::npos;  // close standard output after this many bytes
};

// SIGPIPE stays ignored here while a child runs, so that a child that quits
// early cannot end the test; the child inherits that and must undo it itself.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &previous_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction previous_ {};
};

Outcome RunFindProgram(const Launch& launch) {
  IgnoreSigpipe guard;
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    int input = in[0];
    if (!launch.inputFile.empty()) input = open(launch.inputFile.c_str(), O_RDONLY);
    dup2(input, STDIN_FILENO);
    dup2(launch.outputFd >= 0 ? launch.outputFd : out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    std::vector<char*> argv;
    std::string program = kFindBinary;
    argv.push_back(program.data());
    std::vector<std::string> args = launch.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (launch.outputFd >= 0) close(out[0]);

  Outcome outcome;
  std::size_t written = 0;
  int inFd = in[1];
  if (!launch.inputFile.empty() || launch.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  int outFd = launch.outputFd >= 0 ? -1 : out[0];
  int errFd = err[0];
  while (inFd >= 0 || outFd >= 0 || errFd >= 0) {
    std::vector<pollfd> fds;
    if (inFd >= 0) fds.push_back({inFd, POLLOUT, 0});
    if (outFd >= 0) fds.push_back({outFd, POLLIN, 0});
    if (errFd >= 0) fds.push_back({errFd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 10000) <= 0) {
      ADD_FAILURE() << "tarnwell-find hangs";
      kill(pid, SIGKILL);
      break;
    }
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == inFd) {
        const ssize_t n = write(inFd, launch.input.data() + written, launch.input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 || written == launch.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      std::string& sink = p.fd == outFd ? outcome.out : outcome.err;
      if (n > 0) sink.append(buffer, static_cast<std::size_t>(n));
      const bool done = n <= 0 || (p.fd == outFd && outcome.out.size() >= launch.readLimit);
      if (done) {
        close(p.fd);
        (p.fd == outFd ? outFd : errFd) = -1;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string_view(kFindBinary).empty()) GTEST_SKIP() << "tarnwell-find is not built";
    tree_.File("list.txt", kListCrLf);
  }
  Outcome Find(std::vector<std::string> args, std::string input = {}) {
    Launch launch;
    launch.args = std::move(args);
    launch.input = std::move(input);
    return RunFindProgram(launch);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(tree_.root() / name); }

  TempTree tree_;
};

struct WorkedExample {
  std::vector<std::string> search;  // kind option and key
  std::vector<int> results;
  std::vector<int> remaining;
};

// The worked examples of the matching rules, on the five example lines.
const std::vector<WorkedExample> kWorkedExamples = {
    {{"--route", "QX1AB"}, {1}, {}},
    {{"-R", "qx1cd"}, {2}, {1}},  // lines 3 to 5 are never read
    {{"--route", "QX1*"}, {1, 2}, {3, 4, 5}},
    {{"-R", "*"}, {1, 2, 3, 4, 5}, {}},
    {{"--hroute", "ZZ"}, {1, 3}, {2, 4, 5}},
    {{"-H", "zz.ctry"}, {1, 3}, {2, 4, 5}},
    {{"--hroute", "AB12"}, {2}, {1, 3, 4, 5}},
    {{"--grid", "AB12"}, {2}, {1, 3, 4, 5}},
    {{"-G", "A*"}, {2, 3}, {1, 4, 5}},
    {{"--grid", "ZZ"}, {1, 3}, {2, 4, 5}},
    {{"--city", "TESTVILLE"}, {1, 2}, {3, 4, 5}},
    {{"-C", "TESTVILLE HEIGHTS"}, {2}, {1, 3, 4, 5}},
    {{"--city", "HEIGHTS"}, {}, {1, 2, 3, 4, 5}},
    {{"--state", "ZZ"}, {1, 3}, {2, 4, 5}},
    {{"-S", "ZZZ"}, {1, 3}, {2, 4, 5}},
    {{"--zip", "99501"}, {1}, {2, 3, 4, 5}},
    {{"-Z", "995*"}, {1, 2}, {3, 4, 5}},
    {{"--zip", "99#"}, {1, 2, 3}, {4, 5}},
    {{"-Z", "*99"}, {}, {1, 2, 3, 4, 5}},
};

std::string Describe(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += a + " ";
  return text;
}

TEST_F(FindTest, WorkedExamplesIntoFiles) {
  for (const WorkedExample& example : kWorkedExamples) {
    std::vector<std::string> args = example.search;
    args.insert(args.end(), {"list.txt", "--output", "out.txt", "--remaining", "rest.txt"});
    const Outcome run = Find(args);
    const std::string what = Describe(example.search);
    EXPECT_EQ(run.status, example.results.empty() ? 1 : 0) << what << run.err;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_EQ(run.err, "") << what;
    EXPECT_EQ(tree_.Read("out.txt"), Lines(example.results, "\r\n")) << what;
    EXPECT_EQ(tree_.Read("rest.txt"), Lines(example.remaining, "\r\n")) << what;
  }
  EXPECT_EQ(tree_.Read("list.txt"), kListCrLf);
}

TEST_F(FindTest, WorkedExamplesToStandardOutput) {
  for (const WorkedExample& example : kWorkedExamples) {
    std::vector<std::string> args = example.search;
    args.push_back("list.txt");
    const Outcome run = Find(args);
    EXPECT_EQ(run.status, example.results.empty() ? 1 : 0) << Describe(args) << run.err;
    EXPECT_EQ(run.out, Lines(example.results, "\n")) << Describe(args);
  }
}

TEST_F(FindTest, ReadsStandardInput) {
  const std::string listLf = Lines({1, 2, 3, 4, 5}, "\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-Z", "995*"},
                                               std::vector<std::string>{"-Z", "995*", "-"},
                                               std::vector<std::string>{"-Z", "--", "995*", "-"}}) {
    const Outcome run = Find(args, listLf);
    EXPECT_EQ(run.status, 0) << Describe(args) << run.err;
    EXPECT_EQ(run.out, Lines({1, 2}, "\n")) << Describe(args);
  }
  // A CR alone ends a line too, and the last line needs no line end.
  const Outcome crOnly = Find({"--city", "TESTVILLE", "--remaining", "rest.txt"},
                              kLines[2] + "\r" + kLines[1] + "\r" + kLines[0]);
  EXPECT_EQ(crOnly.out, Lines({2, 1}, "\n"));
  EXPECT_EQ(tree_.Read("rest.txt"), Lines({3}, "\r\n"));
}

TEST_F(FindTest, LineEndsOfStandardOutputAndAppending) {
  EXPECT_EQ(Find({"--crlf", "-S", "ZZ", "list.txt"}).out, Lines({1, 3}, "\r\n"));

  tree_.File("out.txt", "EARLIER\r\n");
  tree_.File("rest.txt", "STALE\r\n");
  ASSERT_EQ(Find({"-Z", "99501", "list.txt", "--output", "out.txt", "--append", "--remaining", "rest.txt"}).status, 0);
  EXPECT_EQ(tree_.Read("out.txt"), "EARLIER\r\n" + Lines({1}, "\r\n"));
  EXPECT_EQ(tree_.Read("rest.txt"), Lines({2, 3, 4, 5}, "\r\n"));  // replaced even when appending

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
    const Outcome run = Find(args);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find("is the same file as"), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    for (const std::string& name : c.mustNotExist) EXPECT_FALSE(Exists(name)) << c.what << ": " << name;
  }
  EXPECT_EQ(tree_.Read("list.txt"), kListCrLf);
  EXPECT_EQ(tree_.Read("keep.txt"), "KEEP\r\n");

  // The list arriving on standard input is protected the same way.
  Launch fromList;
  fromList.args = {"-Z", "99501", "--output", "hard.txt"};
  fromList.inputFile = "list.txt";
  const Outcome fromInput = RunFindProgram(fromList);
  EXPECT_EQ(fromInput.status, 2);
  EXPECT_EQ(fromInput.err, "tarnwell-find: 'hard.txt' is the same file as standard input; nothing was written\n");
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
      {{"-C", "X", "LIST.TXT"}, "tarnwell-find: 'LIST.TXT': No such file or directory: File NOT found (53)\n"},
      {{"-C", "X", "list.txt", "--output", "nodir/out.txt"},
       "tarnwell-find: 'nodir/out.txt': No such file or directory: Path not found (76)\n"},
      {{"-C", "X", "list.txt", "--remaining", "adir"}, "tarnwell-find: 'adir': Is a directory: Path/File access error (75)\n"},
      // A pipe that nobody reads fails at once instead of keeping the program.
      {{"-C", "X", "list.txt", "--output", "pipe"},
       "tarnwell-find: 'pipe': No such device or address: Device unavailable (68)\n"},
      // No byte of a name reaches the terminal raw.
      {{"-C", "X", "no\x1b]0;owned\a.txt"},
       "tarnwell-find: 'no'$'\\033'']0;owned'$'\\a''.txt': No such file or directory: File NOT found (53)\n"},
      {{"-C", "X", "list.txt", "--output", "it's/\x9b" "2J"},
       "tarnwell-find: 'it'\\''s/'$'\\233''2J': No such file or directory: Path not found (76)\n"},
  };
  for (const Failure& c : cases) {
    const Outcome run = Find(c.args);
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
    const Outcome run = Find(args);
    EXPECT_EQ(run.status, 2) << Describe(args);
    EXPECT_EQ(run.out, "") << Describe(args);
    EXPECT_TRUE(run.err.starts_with("tarnwell-find: ")) << run.err;
    EXPECT_NE(run.err.find("\nusage: tarnwell-find KIND KEY [LIST]"), std::string::npos) << run.err;
  }
  EXPECT_NE(Find({"--route", ""}).err.find("the search key is empty"), std::string::npos);

  const Outcome help = Find({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: tarnwell-find KIND KEY [LIST]"));
  EXPECT_NE(help.out.find("--remaining FILE"), std::string::npos);
  const Outcome version = Find({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("tarnwell-find ")) << version.out;
  EXPECT_TRUE(version.out.size() > 15 && std::isdigit(static_cast<unsigned char>(version.out[14]))) << version.out;
}

TEST_F(FindTest, EndsQuietlyWhenTheReaderGoesAway) {
  std::string big;
  for (int i = 0; i < 8000; ++i) big += kListCrLf;
  tree_.File("big.txt", big);
  Launch launch;
  launch.args = {"-R", "QX*", "big.txt"};
  launch.readLimit = 4096;
  const Outcome run = RunFindProgram(launch);
  EXPECT_EQ(run.status, 128 + SIGPIPE);
  EXPECT_EQ(run.err, "");
}

TEST_F(FindTest, ShowsControlBytesOnATerminalAsGlyphs) {
  tree_.File("odd.txt", "QX9ZZ  .\x1B[2J.ZZ { CAF\x82 ZZ 1 }\r\n");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  Launch launch;
  launch.args = {"-S", "ZZ", "odd.txt"};
  launch.outputFd = slave;
  const Outcome run = RunFindProgram(launch);
  close(slave);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  close(master);
  EXPECT_EQ(run.status, 0) << run.err;
  // The terminal turns the line feed into CR LF on its way out.
  EXPECT_EQ(shown, "QX9ZZ  .\u2190[2J.ZZ { CAF\u00E9 ZZ 1 }\r\n");

  // A terminal named as a file gets glyphs too, results and remaining lines.
  tree_.File("both.txt", "QX9ZZ  .\x1B[2J.ZZ { CAF\x82 ZZ 1 }\r\nQX8YY  .\x1B]0;x\x07.YY { B YY 2 }\r\n");
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string terminal = ttyname(slave);
  const Outcome named = Find({"-S", "ZZ", "both.txt", "--output", terminal, "--remaining", terminal});
  close(slave);
  shown.clear();
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  close(master);
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x07'), std::string::npos) << shown;
  EXPECT_NE(shown.find("QX9ZZ  .\u2190[2J.ZZ { CAF\u00E9 ZZ 1 }"), std::string::npos) << shown;
  EXPECT_NE(shown.find("QX8YY  .\u2190]0;x\u2022.YY { B YY 2 }"), std::string::npos) << shown;

  // Into a file the same line goes byte for byte.
  ASSERT_EQ(Find({"-S", "ZZ", "odd.txt", "--output", "out.txt"}).status, 0);
  EXPECT_EQ(tree_.Read("out.txt"), tree_.Read("odd.txt"));
}

// tarnwell-find started with its standard output on a pipe that the test reads
// at its own pace.
class RunningFind {
 public:
  RunningFind(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      dup2(ends[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDERR_FILENO);
      std::vector<std::string> copy = args;
      std::string program = kFindBinary;
      std::vector<char*> argv = {program.data()};
      for (std::string& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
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

    EXPECT_LT(find.out.size(), Lines({1, 2, 3, 5}, "\n").size() * 20000) << "ended before the signal";
    ASSERT_TRUE(find.out.ends_with('\n')) << "ends with \"" << find.out.substr(find.out.size() - 20) << "\"";
    std::size_t lines = 0;
    for (std::size_t at = 0; at < find.out.size(); ++lines) {
      const std::size_t end = find.out.find('\n', at);
      const std::string line = find.out.substr(at, end - at);
      ASSERT_TRUE(line == kLines[0] || line == kLines[1] || line == kLines[2] || line == kLines[4])
          << "line " << lines + 1 << ": " << line;
      at = end + 1;
    }
    const std::string rest = tree_.Read("rest.txt");
    EXPECT_FALSE(rest.empty());
    EXPECT_EQ(rest.size() % (kLines[3].size() + 2), 0u);
    EXPECT_TRUE(rest.ends_with(kLines[3] + "\r\n"));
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
  EXPECT_EQ(find.out, Lines({1, 3}, "\n"));
}

}  // namespace
