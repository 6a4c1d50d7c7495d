/*
 * Writes lines through LineWriter and compares the bytes that arrive with the text expected. The
 * usual path is to open a file below the fixture's temporary directory, write, call Close and read
 * the file back; Close comes first because short lines wait in a buffer until then. Other tests
 * aim the writer at /dev/full, a pipe or a pseudo-terminal, to see failures turned into error
 * numbers, a borrowed descriptor left open and control bytes shown as glyphs.
 */
#include "io/line_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/run_error.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

class LineWriterTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  // Reads in binary so that CR LF pairs reach the comparison unchanged. A file that cannot be
  // opened gives "", the same as an empty one.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static void Put(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a writer opens the same path.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Gives the number of the RunError that the action throws, or 0 when it returns normally.
  // Another kind of exception passes through and fails the test.
  static int NumberOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const RunError& e) {
      return e.number();
    }
    return 0;
  }

  test::TempTree tree_;
  // Initialised from tree_, which therefore has to stay declared above it.
  const std::string dir_ = tree_.root().string();
};

TEST_F(LineWriterTest, ReplaceEmptiesAndAppendKeeps) {
  const std::string path = PathOf("OUT.TXT");
  Put(path, "old\r\n");
  {
    LineWriter out = LineWriter::Open(path, LineWriter::Mode::Append);
    out.WriteLine("one");
    out.WriteLine("");
    out.Close();
  }
  EXPECT_EQ(Contents(path), "old\r\none\r\n\r\n");
  {
    LineWriter out = LineWriter::Open(path, LineWriter::Mode::Replace);
    out.WriteLine("two");
    out.Close();
  }
  EXPECT_EQ(Contents(path), "two\r\n");
  // Nothing is written here, so the emptying has to come from opening in Replace mode and not from
  // a first write.
  LineWriter::Open(path, LineWriter::Mode::Replace).Close();
  EXPECT_EQ(Contents(path), "");
  LineWriter::Open(PathOf("NEW.TXT"), LineWriter::Mode::Append).Close();
  EXPECT_EQ(Contents(PathOf("NEW.TXT")), "");
}

TEST_F(LineWriterTest, LfModeAndBulkLines) {
  const std::string path = PathOf("lf");
  LineWriter out = LineWriter::Open(path, LineWriter::Mode::Replace, LineWriter::LineEnd::Lf);
  out.WriteLine("a");
  // WriteLines takes text that already holds its line ends and adds none, while WriteLine appends
  // the one chosen at Open.
  out.WriteLines("b\nc\n");
  out.WriteLine("d\tx\xff");
  out.Close();
  EXPECT_EQ(Contents(path), "a\nb\nc\nd\tx\xff\n");
}

TEST_F(LineWriterTest, LinesOfAnyLengthKeepTheirOrder) {
  const std::string path = PathOf("long");
  const std::string huge(3 * (std::size_t{1} << 20) + 7, 'h');
  const std::string bulk = std::string(700000, 'b') + "\r\n";
  std::string expected;
  LineWriter out = LineWriter::Open(path, LineWriter::Mode::Replace);
  for (int i = 0; i < 3; ++i) {
    out.WriteLine("short");
    out.WriteLine(huge);
    out.WriteLines(bulk);
    expected += "short\r\n" + huge + "\r\n" + bulk;
  }
  // After the long lines, many tiny ones: 238,890 digits and 100,000 bytes of line ends, which
  // also have to keep their place.
  for (int i = 0; i < 50000; ++i) {
    out.WriteLine(std::to_string(i));
    expected += std::to_string(i) + "\r\n";
  }
  out.Close();
  EXPECT_EQ(Contents(path), expected);
}

// Two writers appending to one file (as two programs would) never put their
// lines between one another's text and line end, however long the lines.
TEST_F(LineWriterTest, AppendedLinesReachTheFileWithTheirLineEnds) {
  const std::string path = PathOf("SAME.TXT");
  const std::string first(300000, 'a');
  const std::string second(300000, 'b');
  LineWriter one = LineWriter::Open(path, LineWriter::Mode::Append);
  LineWriter two = LineWriter::Open(path, LineWriter::Mode::Append);
  one.WriteLine(first);
  two.WriteLine(second);
  one.WriteLine("short");
  one.Close();
  two.Close();
  // Shows that the long lines did not wait for Close. Had both writers held everything back,
  // closing `one` first would have put "short" ahead of the second long line.
  EXPECT_EQ(Contents(path), first + "\r\n" + second + "\r\nshort\r\n");
}

// Pieces that lie apart go out in their order after what is buffered, whether
// they are many small ones (copied through the buffer), more large ones than
// one gathered system call takes, or a mix.
TEST_F(LineWriterTest, GatheredPiecesFollowTheBufferedLinesInOrder) {
  struct Case {
    const char* name;
    std::size_t count;
    // The length counts the closing CR LF, so it must be at least 2: the fill below takes length -
    // 2, which would wrap around for less. The smallest lengths in the table are 40, 700 and 20.
    std::size_t (*length)(std::size_t i);
  };
  const Case cases[] = {
      {"many small", 20000, [](std::size_t i) { return 40 + i % 200; }},
      {"more large than one call takes", 1500, [](std::size_t i) { return 700 + i % 900; }},
      {"mixed", 3000, [](std::size_t i) { return i % 50 == 0 ? std::size_t{300000} : 20 + i % 30; }},
  };
  for (const Case& c : cases) {
    std::string source;
    // Holds offsets and not views, because source still grows in this loop and may move its bytes.
    // The views are made once it is complete, and source must then stay unchanged until the writer
    // is done with them.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < c.count; ++i) {
      const std::size_t length = c.length(i);
      spans.emplace_back(source.size(), length);
      source += std::string(length - 2, static_cast<char>('a' + i % 26)) + "\r\n";
      source += "gap\r\n";  // lies between two pieces and is not written
    }
    std::vector<std::string_view> pieces;
    std::string expected = "first\r\n";
    for (const auto& [start, length] : spans) {
      pieces.emplace_back(source.data() + start, length);
      expected.append(source, start, length);
    }
    expected += "last\r\n";
    const std::string path = PathOf("gathered");
    LineWriter out = LineWriter::Open(path, LineWriter::Mode::Replace);
    out.WriteLine("first");
    out.WriteLinesGathered(pieces);
    out.WriteLine("last");
    out.Close();
    EXPECT_EQ(Contents(path), expected) << c.name;
  }
}

TEST_F(LineWriterTest, DestructorLeavesTheBufferedLinesInTheFile) {
  const std::string path = PathOf("unwound");
  try {
    LineWriter out = LineWriter::Open(path, LineWriter::Mode::Replace);
    out.WriteLine("kept 1");
    out.WriteLine("kept 2");
    // Leaves the scope without a Close, so the destructor runs during unwinding and has to write
    // out both lines before the file is read below.
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Contents(path), "kept 1\r\nkept 2\r\n");
}

TEST_F(LineWriterTest, FullDiskIsErrorSixtyOne) {
  // Small writes stay in the buffer until Close; a long line goes out at once.
  EXPECT_EQ(NumberOf([] {
              // Opening /dev/full succeeds and writing to it fails with ENOSPC, so the error comes
              // from writing out the buffer.
              LineWriter out = LineWriter::Open("/dev/full", LineWriter::Mode::Replace);
              out.WriteLine("x");
              out.Close();
            }),
            61);
  EXPECT_EQ(NumberOf([] {
              LineWriter out = LineWriter::Open("/dev/full", LineWriter::Mode::Append);
              // No Close follows, and the destructor keeps failures to itself, so the 61 must be
              // thrown by WriteLine.
              out.WriteLine(std::string(std::size_t{1} << 20, 'x'));
            }),
            61);
  // The destructor swallows the failure instead of throwing during unwinding.
  EXPECT_EQ(NumberOf([] {
              LineWriter out = LineWriter::Open("/dev/full", LineWriter::Mode::Replace);
              out.WriteLine("x");
            }),
            0);
}

TEST_F(LineWriterTest, OpenFailuresCarryTheirErrorNumbers) {
  // A missing parent directory gives 76 in both modes, so Append creates the file but not the
  // directories above it. A directory named as the output gives 75.
  EXPECT_EQ(NumberOf([&] { LineWriter::Open(PathOf("nodir/OUT"), LineWriter::Mode::Replace); }), 76);
  EXPECT_EQ(NumberOf([&] { LineWriter::Open(PathOf("nodir/OUT"), LineWriter::Mode::Append); }), 76);
  EXPECT_EQ(NumberOf([&] { LineWriter::Open(dir_, LineWriter::Mode::Replace); }), 75);
}

TEST_F(LineWriterTest, WrappedDescriptorStaysOpen) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Wrap borrows the descriptor: Close writes out the buffer but leaves fds[1] open, and the test
  // closes it itself.
  LineWriter out = LineWriter::Wrap(fds[1], "pipe", LineWriter::LineEnd::Lf);
  out.WriteLine("piped");
  out.Close();
  EXPECT_NE(::fcntl(fds[1], F_GETFD), -1);  // still open
  ::close(fds[1]);
  char got[16] = {};
  // Five letters and the LF make 6 bytes; the zero-filled array supplies the terminator for the
  // string comparison.
  EXPECT_EQ(::read(fds[0], got, sizeof got), 6);
  EXPECT_STREQ(got, "piped\n");
  ::close(fds[0]);
}

}  // namespace
}  // namespace tarnwell

namespace tarnwell {
namespace {

// Pairs of text and style. The third has a style but no text and must leave no trace, not even its
// escape sequence; an empty style writes the text bare, without a reset after it. The last text
// carries control bytes of its own, to tell data from styling.
const LineWriter::StyledPiece kStyled[] = {{"list.txt", "\x1b[35m"},
                                           {":", ""},
                                           {"", "\x1b[36m"},
                                           {"QX1AB", "\x1b[01;31m"},
                                           {" \x1b[2J\x07 { ZZ }", ""}};

// Into a file or pipe the styles and the text go as they are.
TEST_F(LineWriterTest, StyledLineIntoAFileKeepsEveryByte) {
  const std::string path = PathOf("styled");
  LineWriter out = LineWriter::Open(path, LineWriter::Mode::Replace, LineWriter::LineEnd::Lf);
  out.WriteLine("before");
  out.WriteStyledLine(kStyled);
  out.Close();
  EXPECT_EQ(Contents(path), "before\n\x1b[35mlist.txt\x1b[m:\x1b[01;31mQX1AB\x1b[m \x1b[2J\x07 { ZZ }\n");
}

// On a terminal the styles reach it as they are and the list's bytes as
// glyphs, after the lines buffered before.
TEST_F(LineWriterTest, StyledLineOnATerminalShowsTheDataAsGlyphs) {
  int master = -1;
  int far = -1;
  ASSERT_EQ(::openpty(&master, &far, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ASSERT_EQ(::tcgetattr(far, &raw), 0);
  ::cfmakeraw(&raw);
  // Raw mode turns off the terminal's output processing, which could otherwise turn LF into CR LF
  // and spoil the comparison.
  ASSERT_EQ(::tcsetattr(far, TCSANOW, &raw), 0);
  {
    LineWriter out = LineWriter::Wrap(far, "terminal", LineWriter::LineEnd::Lf);
    ASSERT_TRUE(out.toTerminal());
    out.WriteLine("x\x01");
    out.WriteStyledLine(kStyled);
    out.Close();
  }
  ::close(far);
  std::string shown;
  char buffer[4096];
  // The far end must be closed before this loop: once the buffered bytes are read, the next read
  // then fails and ends it, where an open far end would leave it waiting.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<std::size_t>(n));
  ::close(master);
  // In the data 0x01, 0x1b and 0x07 become U+263A, U+2190 and U+2022, in plain lines as well as
  // styled ones, while the escapes of the styles pass unchanged.
  EXPECT_EQ(shown, "x\u263A\n\x1b[35mlist.txt\x1b[m:\x1b[01;31mQX1AB\x1b[m \u2190[2J\u2022 { ZZ }\n");
}

}  // namespace
}  // namespace tarnwell
