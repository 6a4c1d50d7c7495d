/*
 * Checks that LineReader splits input into lines at CR, LF or CR LF and drops NULs, whatever the
 * size of the pieces it reads. Most tests write bytes to a file in a TempDir and compare the lines
 * that ReadFile collects; others use a pipe, the bulk calls Fill and Consume, or paths that cannot
 * be read.
 */
#include "platform/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "errors/run_error.h"

namespace tarnwell {
namespace {

// A file in a fresh temporary directory, removed with it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name over the X characters, so the pattern must be a string that
    // can be changed.
    std::string pattern = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/lrXXXXXX");
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    // O_TRUNC lets one name serve many cases: the split test writes "list" again for each of them.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and so cannot stand in
    // a function that returns a string.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return file;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::string> ReadAll(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  // Each view was copied into a string before the next call to Next, so the lines do not depend on
  // the reader's buffer.
  return lines;
}

std::vector<std::string> ReadFile(const std::string& path) {
  LineReader reader = LineReader::Open(path);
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
  // The s suffix keeps the NULs in a literal; without it the string would end at the first one.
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
    EXPECT_EQ(ReadFile(dir.Write("list", c.bytes)), c.lines) << c.what;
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
  // A CR in the last byte of the block must end the line even though no byte follows, and must not
  // add an empty line.
  EXPECT_EQ(ReadFile(dir.Write("cr-eof", first + "\r")), (Lines{first}));
  EXPECT_EQ(ReadFile(dir.Write("cr-cr", first + "\r\r")), (Lines{first, ""}));
}

TEST(LineReaderTest, LinesLongerThanTheBuffer) {
  const std::string huge(5 * (std::size_t{1} << 20) + 123, 'q');
  std::string nulled = huge;
  // The NUL lies in the third 1 MiB block, far from either end of the line, and dropping it must
  // join the two halves without a gap.
  nulled.insert(nulled.begin() + 3000000, '\0');
  TempDir dir;
  EXPECT_EQ(ReadFile(dir.Write("long", "a\r\n" + huge + "\r\nb\r\n" + huge)), (Lines{"a", huge, "b", huge}));
  EXPECT_EQ(ReadFile(dir.Write("nul", nulled + "\n")), (Lines{huge}));
}

TEST(LineReaderTest, ReadsFromAPipeInSmallPieces) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The pieces arrive one by one, so a CR may end one read and its LF begin the next.
  std::thread writer([fd = fds[1]] {
    // "one" ends with a CR LF split over two pieces. The CR after "two" is followed by a letter
    // and so ends the line alone, and "four" ends with the closing of the pipe.
    for (const char* piece : {"one\r", "\ntwo", "\r", "three\n", "\r\n", "four"}) {
      ::write(fd, piece, std::char_traits<char>::length(piece));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
  });
  LineReader reader(fds[0], "pipe");
  // The lines are read while the writer still runs; its close of the write end is what ends the
  // loop.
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
  // Three bytes take away "a", CR and LF. Next then goes on at "b", which shows that the bulk
  // calls and Next share one position.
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
    // 0 stands for an open without an error, which matches neither expected number.
    return 0;
  };
  // The directory exists here and the file does not; in the next case the directory is missing as
  // well, which has its own number.
  EXPECT_EQ(numberFor(dir.path() + "/missing.lst"), 53);
  EXPECT_EQ(numberFor(dir.path() + "/nodir/missing.lst"), 76);
}

TEST(LineReaderTest, ReadingADirectoryIsAnError) {
  TempDir dir;
  // A directory can be opened for reading on Linux and fails at the first read, so the try block
  // goes around Next.
  LineReader reader = LineReader::Open(dir.path());
  std::string_view line;
  try {
    reader.Next(line);
    FAIL() << "reading a directory gave a line";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), 75);  // EISDIR
  }
}

}  // namespace
}  // namespace tarnwell
