#include "io/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/run_error.h"
#include "io/signal_watch.h"
#include "support/signal_later.h"
#include "support/temp_tree.h"
#include "support/under_sanitizer.h"

namespace tarnwell {
namespace {

// A fresh temporary directory, removed with everything in it.
class TempDir {
 public:
  // Writes `bytes` to the file `name` in it; gives the file's full name.
  std::string Write(const std::string& name, const std::string& bytes) const {
    tree_.File(name, bytes);
    return tree_.Path(name);
  }
  std::string path() const { return tree_.root().string(); }

 private:
  test::TempTree tree_;
};

std::vector<std::string> ReadAll(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

std::vector<std::string> ReadFile(const std::string& path,
                                  std::size_t blockSize = LineReader::kDefaultBlockSize) {
  LineReader reader(UniqueFd(::open(path.c_str(), O_RDONLY)), path, blockSize);
  return ReadAll(reader);
}

using Lines = std::vector<std::string>;

struct SplitCase {
  const char* what;
  std::string bytes;
  Lines lines;
};

TEST(LineReaderTest, SplitsAtEveryKindOfLineEnd) {
  using namespace std::string_literals;
  const SplitCase cases[] = {
      {"empty file", "", {}},
      {"CR LF", "a b\r\ncd\r\n", {"a b", "cd"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"LF alone", "a\nb\n", {"a", "b"}},
      {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LF then CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines", "\r\n\r\n\n\r", {"", "", "", ""}},
      {"no final line end", "x\r\nlast", {"x", "last"}},
      {"only a CR", "\r", {""}},
      {"NULs dropped", "a\0b\r\n\0\0\r\nc\0"s, {"ab", "", "c"}},
      {"NUL between CR and LF", "a\r\0\nb"s, {"a", "b"}},
      {"only NULs", "\0\0\0"s, {}},
      {"tabs and 8-bit bytes kept", "\t\xff\x80 \x01\r\n", {"\t\xff\x80 \x01"}},
  };
  TempDir dir;
  for (const SplitCase& c : cases) {
    const std::string path = dir.Write("list", c.bytes);
    // Tiny blocks put every line end, a CR LF pair included, on a block boundary.
    for (std::size_t blockSize :
         {LineReader::kDefaultBlockSize, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      EXPECT_EQ(ReadFile(path, blockSize), c.lines) << c.what << ", blocks of " << blockSize;
    }
  }
}

TEST(LineReaderTest, CrLfSplitAcrossTwoReadsIsOneLineEnd) {
  // A regular file is read in blocks of exactly 1 MiB, so this CR is the last
  // byte of the first block and its LF the first byte of the second.
  const std::size_t block = std::size_t{1} << 20;
  const std::string first(block - 1, 'x');
  TempDir dir;
  EXPECT_EQ(ReadFile(dir.Write("crlf", first + "\r\nnext\r\n")), (Lines{first, "next"}));
  EXPECT_EQ(ReadFile(dir.Write("cr", first + "\rnext")), (Lines{first, "next"}));
  EXPECT_EQ(ReadFile(dir.Write("cr-eof", first + "\r")), (Lines{first}));
  EXPECT_EQ(ReadFile(dir.Write("cr-cr", first + "\r\r")), (Lines{first, ""}));
}

TEST(LineReaderTest, LinesLongerThanTheBuffer) {
  const std::string huge(5 * (std::size_t{1} << 20) + 123, 'q');
  std::string nulled = huge;
  nulled.insert(nulled.begin() + 3000000, '\0');
  TempDir dir;
  const std::string mixed = dir.Write("long", "a\r\n" + huge + "\r\nb\r\n" + huge + "\rc");
  const std::string withNul = dir.Write("nul", nulled + "\n");
  // The buffer grows for the long line and shrinks again after it.
  for (std::size_t blockSize : {LineReader::kDefaultBlockSize, std::size_t{4096}}) {
    EXPECT_EQ(ReadFile(mixed, blockSize), (Lines{"a", huge, "b", huge, "c"})) << blockSize;
    EXPECT_EQ(ReadFile(withNul, blockSize), (Lines{huge})) << blockSize;
  }
}

// Reads go where they line up with the file's pages, the unfinished line
// moved in front of them; lines of every length across many reads, from a
// start anywhere in a page, come back whole.
TEST(LineReaderTest, LinesAcrossReadsFromAnyStartInAPage) {
  std::mt19937 random(5);
  Lines lines;
  std::string body;
  const char* const ends[] = {"\n", "\r\n", "\r"};
  while (body.size() < 3 * LineReader::kDefaultBlockSize) {
    std::string line(std::uniform_int_distribution<std::size_t>(0, 9000)(random) % 7 == 0
                         ? std::uniform_int_distribution<std::size_t>(4000, 9000)(random)
                         : std::uniform_int_distribution<std::size_t>(0, 90)(random),
                     'a');
    for (char& c : line) c = static_cast<char>('a' + random() % 26);
    lines.push_back(line);
    body += line + ends[random() % 3];
  }
  TempDir dir;
  for (std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{5000}}) {
    const std::string prefix = start == 0 ? "" : std::string(start - 1, 'x') + "\n";
    const std::string path = dir.Write("list" + std::to_string(start), prefix + body);
    UniqueFd fd(::open(path.c_str(), O_RDONLY));
    ASSERT_EQ(::lseek(fd.get(), static_cast<off_t>(start), SEEK_SET), static_cast<off_t>(start));
    LineReader reader(std::move(fd), path);
    EXPECT_EQ(ReadAll(reader), lines) << "from " << start;
  }
}

TEST(LineReaderTest, ReadsFromAPipeInSmallPieces) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The pieces arrive one by one, so a CR may end one read and its LF begin the next.
  std::thread writer([fd = fds[1]] {
    for (const char* piece : {"one\r", "\ntwo", "\r", "three\n", "\r\n", "four"}) {
      const auto length = std::char_traits<char>::length(piece);
      if (::write(fd, piece, length) != static_cast<ssize_t>(length))
        break;  // the reader then sees too few lines
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
  });
  LineReader reader(UniqueFd{fds[0]}, "pipe");
  const Lines lines = ReadAll(reader);
  writer.join();
  EXPECT_EQ(lines, (Lines{"one", "two", "three", "", "four"}));
}

TEST(LineReaderTest, BulkViewEndsAfterWholeLines) {
  TempDir dir;
  LineReader reader = LineReader::Open(dir.Write("list", "a\r\nb\rc"));
  // "c" may still go on in the next read, so the first view stops before it;
  // once the end of the file is known it comes without a line end.
  EXPECT_EQ(reader.Fill(), "a\r\nb\r");
  reader.Consume(3);
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "b");
  EXPECT_EQ(reader.Fill(), "c");
  reader.Consume(1);
  EXPECT_TRUE(reader.Fill().empty());
  EXPECT_FALSE(reader.Next(line));
}

TEST(LineReaderTest, OpenFailuresCarryTheirErrorNumbers) {
  TempDir dir;
  const auto numberFor = [](const std::string& path) {
    try {
      LineReader::Open(path);
    } catch (const RunError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(numberFor(dir.path() + "/missing.lst"), 53);
  EXPECT_EQ(numberFor(dir.path() + "/nodir/missing.lst"), 76);
}

TEST(LineReaderTest, ReadingADirectoryIsAnError) {
  TempDir dir;
  LineReader reader = LineReader::Open(dir.path());
  std::string_view line;
  try {
    reader.Next(line);
    FAIL() << "reading a directory gave a line";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), 75);  // EISDIR
  }
}

#if !defined(TARNWELL_UNDER_ASAN)
// For a child that caps its address space: what it uses now and 96 MiB
// more; 0 when that cannot be told.
rlim_t AddressSpaceCap() {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages == 0) return 0;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{96} << 20);
}

// The read end of a pipe whose write end a child of its own fills with
// `write`; -1 when there is none.
int ReadEndOfAWriter(bool (*write)(int fd)) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t writer = fork();
  if (writer == 0) {
    ::close(fds[0]);
    _exit(write(fds[1]) ? 0 : 1);
  }
  ::close(fds[1]);
  return writer < 0 ? -1 : fds[0];
}
#endif

TEST(LineReaderTest, RunningOutOfMemoryIsErrorSeven) {
#if defined(TARNWELL_UNDER_ASAN)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  // In a child process with its address space capped a little above what it
  // uses, an endless line from a pipe must end in error 7, not in a crash.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlim_t cap = AddressSpaceCap();
    const int fd = ReadEndOfAWriter([](int out) {
      const std::string chunk(65536, 'x');
      while (::write(out, chunk.data(), chunk.size()) > 0) {
      }
      return true;
    });
    if (cap == 0 || fd < 0) _exit(90);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(91);
    try {
      LineReader reader(UniqueFd{fd}, "endless");
      std::string_view line;
      reader.Next(line);
    } catch (const RunError& e) {
      _exit(e.number());
    } catch (...) {
      _exit(92);
    }
    _exit(93);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 7);
#endif
}

// A line and whether the reader said it was cut.
using LimitedLines = std::vector<std::pair<std::string, bool>>;

LimitedLines ReadLimited(LineReader& reader, std::size_t limit) {
  reader.LimitLines(limit);
  LimitedLines lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(std::string(line), reader.cut());
  return lines;
}

TEST(LineReaderTest, ALimitCutsLongerLinesAndReadsOnAfterThem) {
  using namespace std::string_literals;
  const std::string bytes = "short\r\n" + std::string(25, 'a') + "\r\n" + std::string(10, 'b') + "\r" +
                            std::string(11, 'c') + "\r\n" + "dd\0ddddddddddd\0\n"s + "\n" +
                            std::string(10, 'f') + "\0\0\r\n"s + std::string(30, 'e');
  const LimitedLines expected{{"short", false},
                              {std::string(10, 'a'), true},
                              {std::string(10, 'b'), false},
                              {std::string(10, 'c'), true},
                              {std::string(10, 'd'), true},
                              {"", false},
                              {std::string(10, 'f'), false},
                              {std::string(10, 'e'), true}};
  TempDir dir;
  const std::string path = dir.Write("list", bytes);
  // Every block size puts the cut and the line ends on other read boundaries.
  for (std::size_t blockSize = 1; blockSize <= 40; ++blockSize) {
    LineReader reader(UniqueFd(::open(path.c_str(), O_RDONLY)), path, blockSize);
    EXPECT_EQ(ReadLimited(reader, 10), expected) << blockSize;
  }
  LineReader whole = LineReader::Open(path);
  EXPECT_EQ(ReadLimited(whole, 10), expected);
  // Without a limit nothing is cut.
  EXPECT_EQ(ReadFile(path, 3)[1], std::string(25, 'a'));
}

TEST(LineReaderTest, ALimitReadsAHugeLineWithoutHoldingIt) {
#if defined(TARNWELL_UNDER_ASAN)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  // 512 MiB in one line from a pipe, in a child whose address space is capped
  // 96 MiB above what it uses: read with a limit, it ends as the cut line and
  // the next; without one, the same line is error 7.
  for (const std::size_t limit : {std::size_t{4096}, std::size_t{0}}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlim_t cap = AddressSpaceCap();
      const int fd = ReadEndOfAWriter([](int out) {
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 512; ++i) {
          if (::write(out, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) return false;
        }
        return ::write(out, "\r\nlast\r\n", 8) == 8;
      });
      if (cap == 0 || fd < 0) _exit(90);
      const rlimit cappedSpace{cap, cap};
      if (setrlimit(RLIMIT_AS, &cappedSpace) != 0) _exit(91);
      try {
        LineReader reader(UniqueFd{fd}, "huge");
        reader.LimitLines(limit);
        std::string_view line;
        if (!reader.Next(line) || line != std::string(4096, 'x') || !reader.cut()) _exit(94);
        if (!reader.Next(line) || line != "last" || reader.cut() || reader.Next(line)) _exit(95);
        _exit(0);
      } catch (const RunError& e) {
        _exit(e.number());
      } catch (...) {
        _exit(92);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), limit > 0 ? 0 : 7) << "limit " << limit;
  }
#endif
}

// A named pipe as the list: opening never waits, the first read waits for a
// writer (a pipe without one would read as empty), and a termination signal
// ends that wait.
class PipeListTest : public ::testing::Test {
 protected:
  PipeListTest() : fifo_(dir_.path() + "/list.fifo") { EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0); }
  // A writer that comes late and writes `bytes`.
  void WriteLater(std::string bytes, std::chrono::milliseconds delay) {
    writer_ = std::thread([this, bytes = std::move(bytes), delay] {
      std::this_thread::sleep_for(delay);
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      if (::write(fd, bytes.data(), bytes.size()) < 0) {
      }
      ::close(fd);
    });
  }
  ~PipeListTest() override {
    if (writer_.joinable()) writer_.join();
  }

  TempDir dir_;
  std::string fifo_;
  std::thread writer_;
};

TEST_F(PipeListTest, WaitsForALateWriter) {
  WriteLater("QX1AB\r\nQX2CD", std::chrono::milliseconds(300));
  LineReader reader = LineReader::Open(fifo_);
  EXPECT_EQ(ReadAll(reader), (Lines{"QX1AB", "QX2CD"}));
}

TEST_F(PipeListTest, ATerminationSignalEndsTheWaitForAWriter) {
  SignalWatch watch;
  const auto started = std::chrono::steady_clock::now();
  int signal = 0;
  {
    // Should the wait not end, a writer that comes and goes frees it.
    test::SignalLater hangUp(SIGHUP, std::chrono::milliseconds(100), [this] { WriteLater("", {}); });
    try {
      LineReader reader = LineReader::Open(fifo_);
      ReadAll(reader);
    } catch (const TerminationRequest& request) {
      signal = request.signal;
    }
    hangUp.Done();
  }
  EXPECT_EQ(signal, SIGHUP);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
}

// A request to end the program is heard while a line goes on for hundreds of
// MB (here a sparse file: NUL bytes, which are dropped), not only after it.
TEST(LineReaderTest, ATerminationRequestEndsTheReadingOfALongLine) {
  TempDir dir;
  const std::string path = dir.Write("INFILE.TRN", "");
  ASSERT_EQ(::truncate(path.c_str(), off_t{512} << 20), 0);
  SignalWatch watch;
  std::raise(SIGTERM);
  LineReader reader = LineReader::Open(path);
  std::string_view line;
  try {
    reader.Next(line);
    ADD_FAILURE() << "the whole file was read";
  } catch (const TerminationRequest& request) {
    EXPECT_EQ(request.signal, SIGTERM);
  }
}

// A regular file that reads shorter than it was when it was opened got
// shorter meanwhile: a read failure naming it, and the cut line is not given.
TEST(LineReaderTest, AFileCutShortWhileReadIsAReadFailure) {
  TempDir dir;
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{1} << 20); ++i) bytes += "LINE " + std::to_string(i) + "\r\n";
  const std::string path = dir.Write("list.txt", bytes);
  LineReader reader(UniqueFd(::open(path.c_str(), O_RDONLY)), "'list.txt'", 4096);
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  ASSERT_EQ(::truncate(path.c_str(), 4100), 0);
  std::string seen;
  try {
    while (reader.Next(line)) seen += std::string(line) + "\r\n";
    ADD_FAILURE() << "the reading ended without a failure";
  } catch (const RunError& failure) {
    EXPECT_EQ(failure.number(), kDeviceIoError);
    EXPECT_NE(std::string(failure.what()).find("'list.txt'"), std::string::npos) << failure.what();
  }
  EXPECT_TRUE(bytes.substr(8).starts_with(seen));
  EXPECT_LT(seen.size(), 4100u);
}

}  // namespace
}  // namespace tarnwell
