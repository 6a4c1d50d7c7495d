#include "io/block_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <tuple>

#include "core/run_error.h"
#include "io/line_ends.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

using test::TempTree;

// The file as LineReader sees it: NUL bytes out, line ends as they are.
std::string WithoutNuls(std::string bytes) {
  bytes.resize(DropNuls(bytes.data(), bytes.size()));
  return bytes;
}

struct ReadBack {
  std::string text;          // the views one after the other
  std::size_t lineEnds = 0;  // of the views whose line ends were tallied
  std::size_t prepared = 0;  // lines bytes handed to `prepare`
  std::size_t held = 0;      // bytes of lines longer than a block, given as held
  bool wholeLines = true;    // every view but the last ends with a line end
};

ReadBack ReadAll(const std::string& path, const BlockReader::Settings& settings, off_t from = 0) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  if (from > 0) ::lseek(fd, from, SEEK_SET);
  ReadBack back;
  std::atomic<std::size_t> prepared{0};
  std::atomic<std::size_t> wrongFacts{0};  // line facts handed to `prepare` that do not hold
  std::atomic<std::size_t> wrongSlots{0};
  {
    BlockReader reader(fd, "list", settings,
                       [&](std::size_t slot, std::string_view lines, const LineFacts& facts) {
                         prepared += lines.size();
                         if (slot >= BlockReader::SlotCount(settings)) ++wrongSlots;
                         if (lines.empty()) return;
                         if (facts.known != settings.tallyLineEnds) ++wrongFacts;
                         if (!facts.known) return;
                         const LineEndTally tally = TallyLineEnds(lines.data(), lines.data() + lines.size());
                         if (tally.count != facts.tally.count || tally.allCrLf != facts.tally.allCrLf)
                           ++wrongFacts;
                         if (facts.noCarriageReturn && lines.find('\r') != std::string_view::npos)
                           ++wrongFacts;
                       });
    EXPECT_EQ(reader.threads(), settings.threads);
    BlockReader::View view;
    bool lastEnded = true;
    while (reader.Next(view)) {
      if (view.text.empty()) {
        EXPECT_GT(view.held, 0u);
        back.held += view.held;
        continue;
      }
      if (!lastEnded) back.wholeLines = false;
      EXPECT_EQ(view.facts.known, settings.tallyLineEnds);
      if (view.facts.known) {
        const LineEndTally tally = TallyLineEnds(view.text.data(), view.text.data() + view.text.size());
        EXPECT_EQ(view.facts.tally.count, tally.count);
        EXPECT_EQ(view.facts.tally.allCrLf, tally.allCrLf);
        back.lineEnds += tally.count;
      }
      if (view.facts.noCarriageReturn) {
        EXPECT_EQ(view.text.find('\r'), std::string_view::npos);
      }
      back.text += view.text;
      lastEnded = view.text.back() == '\n' || view.text.back() == '\r';
    }
  }
  ::close(fd);
  EXPECT_EQ(wrongFacts.load(), 0u);
  EXPECT_EQ(wrongSlots.load(), 0u);
  back.prepared = prepared;
  return back;
}

// Lines cut across blocks anywhere (a CR LF split between two, lines longer
// than several blocks, NUL bytes, no line end at the end) come back whole, in
// order, with the same line ends; one thread or more. Each block size and
// each quarter of the 40 rounds is a case of its own, so that CTest runs them
// side by side; every case makes the same 40 lists and reads its own quarter.
class BlockReaderWholeLinesTest : public ::testing::TestWithParam<std::tuple<std::size_t, int>> {};

TEST_P(BlockReaderWholeLinesTest, GivesBackTheFileAsWholeLines) {
  const auto [block, quarter] = GetParam();
  TempTree tree;
  std::mt19937 random(5);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\0', ' '};
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 30000)(random);
    while (bytes.size() < length) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      if (kind == 0) {
        bytes += std::string(std::uniform_int_distribution<std::size_t>(0, 9000)(random), 'x');
      } else if (kind < 4) {
        bytes += "line\r\n";
      } else {
        bytes += alphabet[std::uniform_int_distribution<int>(0, 5)(random)];
      }
    }
    // The last rounds have a single NUL byte, which may lie in a block's
    // whole lines or in the line pieces at either end of it.
    if (round >= 20 && !bytes.empty()) {
      std::replace(bytes.begin(), bytes.end(), '\0', 'n');
      bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)] = '\0';
    }
    if (round / 10 != quarter) continue;
    tree.File("list.txt", bytes);
    const std::string path = (tree.root() / "list.txt").string();
    const std::string want = WithoutNuls(bytes);
    const LineEndTally tally = TallyLineEnds(want.data(), want.data() + want.size());
    for (const unsigned threads : {1u, 3u}) {
      // One thread with a single buffer: every block waits for the views.
      // Tiny blocks get many buffers, or the hand-offs of every byte or
      // two take the test's time.
      const BlockReader::Settings settings{.blockSize = block,
                                           .threads = threads,
                                           .buffersPerThread = threads == 1 ? 1u
                                                               : block < 64 ? 64u
                                                                            : 2u,
                                           .tallyLineEnds = round % 2 == 0};
      const ReadBack got = ReadAll(path, settings);
      const std::string what = "round " + std::to_string(round) + " block " + std::to_string(block) +
                               " threads " + std::to_string(threads);
      ASSERT_EQ(got.text, want) << what;
      if (settings.tallyLineEnds) {
        EXPECT_EQ(got.lineEnds, tally.count) << what;
      }
      EXPECT_TRUE(got.wholeLines) << what;
      EXPECT_LE(got.prepared, want.size()) << what;
      EXPECT_LE(got.held, bytes.size()) << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, BlockReaderWholeLinesTest,
                         ::testing::Combine(::testing::Values(1, 7, 4096, 8192), ::testing::Range(0, 4)));

TEST(BlockReaderTest, ReadsFromWhereTheDescriptorStands) {
  TempTree tree;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "QX" + std::to_string(i) + "  .ZZ { TOWN ZZ 99501 }\r\n";
  tree.File("list.txt", bytes);
  const std::string path = (tree.root() / "list.txt").string();
  for (const off_t from : {off_t{4096}, off_t{4099}}) {
    EXPECT_EQ(ReadAll(path, {.blockSize = 4096, .threads = 2}, from).text,
              bytes.substr(static_cast<std::size_t>(from)))
        << from;
  }
}

// A thread that is held up (its core busy with something else) reads fewer
// blocks, rather than the others waiting for it block by block, and the
// thread that takes the views reads blocks of its own while it waits; the
// text still comes back whole and in order.
TEST(BlockReaderTest, AThreadThatIsHeldUpReadsFewerBlocks) {
  TempTree tree;
  std::string bytes;
  for (int i = 0; i < 4000; ++i) bytes += "QX" + std::to_string(i) + "  .ZZ { TOWN ZZ 99501 }\n";
  tree.File("list.txt", bytes);
  const BlockReader::Settings settings{.blockSize = 4096, .threads = 2, .buffersPerThread = 3};
  // The two reading threads' blocks, then those of the views' thread, which
  // is made slower than the second reading thread so that it leaves that
  // thread some blocks.
  std::atomic<int> blocksOf[3] = {0, 0, 0};
  std::atomic<int> wrongSlots{0};
  std::string text;
  {
    const int fd = ::open((tree.root() / "list.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    BlockReader reader(fd, "list", settings, [&](std::size_t slot, std::string_view, const LineFacts&) {
      const std::size_t thread = slot / settings.buffersPerThread;
      if (thread > 2) {
        ++wrongSlots;
        return;
      }
      ++blocksOf[thread];
      if (thread != 1) std::this_thread::sleep_for(std::chrono::milliseconds(thread == 0 ? 5 : 1));
    });
    ASSERT_EQ(reader.threads(), 2u);
    BlockReader::View view;
    while (reader.Next(view)) text += view.text;
    ::close(fd);
  }
  EXPECT_EQ(text, bytes);
  EXPECT_EQ(wrongSlots.load(), 0);
  // Shared out by turns, the two would read alike; the one that is not held
  // up reads its buffers' worth while the other reads one.
  EXPECT_GT(blocksOf[1].load(), blocksOf[0].load() * 3 / 2) << blocksOf[0] << " against " << blocksOf[1];
  EXPECT_GT(blocksOf[2].load(), 0);
}

TEST(BlockReaderTest, EmptyFileGivesNoView) {
  TempTree tree;
  tree.File("list.txt", "");
  const ReadBack got = ReadAll((tree.root() / "list.txt").string(), {.blockSize = 4096, .threads = 2});
  EXPECT_EQ(got.text, "");
  EXPECT_EQ(got.lineEnds, 0u);
}

// A list cut short by another program while it is read ahead: a read failure
// of the list, and what the views gave before it are whole lines of the list.
TEST(BlockReaderTest, AFileCutShortWhileReadIsAReadFailure) {
  TempTree tree;
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{8} << 20); ++i) {
    bytes += "QX" + std::to_string(i) + "  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }\r\n";
  }
  tree.File("list.txt", bytes);
  const std::string path = (tree.root() / "list.txt").string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::string seen;
  try {
    BlockReader reader(fd, "'list.txt'", {.blockSize = 64 << 10, .threads = 2},
                       [](std::size_t, std::string_view, const LineFacts&) {});
    BlockReader::View view;
    ASSERT_TRUE(reader.Next(view));
    seen += view.text;
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    while (reader.Next(view)) seen += view.text;
    ADD_FAILURE() << "the views ended without a failure after " << seen.size() << " bytes";
  } catch (const RunError& failure) {
    EXPECT_EQ(failure.number(), kDeviceIoError) << failure.what();
    EXPECT_NE(std::string(failure.what()).find("'list.txt'"), std::string::npos) << failure.what();
  }
  ::close(fd);
  EXPECT_TRUE(bytes.starts_with(seen));
  EXPECT_TRUE(seen.empty() || seen.ends_with("\r\n"));
}

// A list that grows while it is read is read as it was when the reader was made.
TEST(BlockReaderTest, AFileThatGrowsIsReadToItsFirstSize) {
  TempTree tree;
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{2} << 20); ++i) bytes += "QX" + std::to_string(i) + "  .ZZ\r\n";
  bytes += "LAST";  // no line end: the appended text must not lengthen it
  tree.File("list.txt", bytes);
  const std::string path = (tree.root() / "list.txt").string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::string seen;
  {
    BlockReader reader(fd, "list", {.blockSize = 64 << 10, .threads = 2},
                       [](std::size_t, std::string_view, const LineFacts&) {});
    BlockReader::View view;
    ASSERT_TRUE(reader.Next(view));
    seen += view.text;
    const int appender = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appender, 0);
    const std::string more(std::size_t{1} << 20, 'g');
    ASSERT_EQ(::write(appender, more.data(), more.size()), static_cast<ssize_t>(more.size()));
    ::close(appender);
    while (reader.Next(view)) seen += view.text;
  }
  ::close(fd);
  EXPECT_EQ(seen, bytes);
}

// A line far longer than a block (here nothing but NUL bytes, as a sparse
// file reads) is given as held pieces, so that the views come often, and the
// lines after it still come whole.
TEST(BlockReaderTest, ALineLongerThanABlockComesAsHeldPieces) {
  TempTree tree;
  tree.File("list.txt", "");
  const std::string path = (tree.root() / "list.txt").string();
  constexpr off_t kHole = off_t{16} << 20;
  ASSERT_EQ(::truncate(path.c_str(), kHole), 0);
  {
    const int appender = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appender, 0);
    ASSERT_EQ(::write(appender, "x\r\nQX1  .ZZ\r\n", 14), 14);
    ::close(appender);
  }
  const ReadBack got = ReadAll(path, {.blockSize = 64 << 10, .threads = 2});
  EXPECT_EQ(got.text, "x\r\nQX1  .ZZ\r\n");
  EXPECT_EQ(got.held, static_cast<std::size_t>(kHole));
}

}  // namespace
}  // namespace tarnwell
