#include "io/block_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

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
  std::string text;  // the views one after the other
  std::size_t lineEnds = 0;
  std::size_t prepared = 0;  // lines bytes handed to `prepare`
  bool wholeLines = true;     // every view but the last ends with a line end
};

ReadBack ReadAll(const std::string& path, std::size_t blockSize, unsigned threads, off_t from = 0,
                 std::size_t spareSlots = 2) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  if (from > 0) ::lseek(fd, from, SEEK_SET);
  ReadBack back;
  std::atomic<std::size_t> prepared{0};
  std::atomic<std::size_t> misplacedLineStarts{0};  // after a CR alone in a block said to end in LF
  std::atomic<std::size_t> wrongTallies{0};         // line facts handed to `prepare` that do not hold
  {
    BlockReader reader(fd, "list", blockSize, threads, spareSlots,
                       [&](std::size_t, std::size_t, std::string_view lines, const LineEndTally& tally,
                           bool noCarriageReturn) {
                         prepared += lines.size();
                         const bool endsInLf = tally.allCrLf || noCarriageReturn;
                         if (TallyLineEnds(lines.data(), lines.data() + lines.size()).count != tally.count) ++wrongTallies;
                         if (noCarriageReturn && lines.find('\r') != std::string_view::npos) ++wrongTallies;
                         // Every line but the first follows an LF.
                         if (endsInLf) {
                           for (std::size_t i = 1; i < lines.size(); ++i) {
                             const bool lineStart = lines[i - 1] == '\n' || (lines[i - 1] == '\r' && lines[i] != '\n');
                             if (lineStart && lines[i - 1] != '\n') ++misplacedLineStarts;
                           }
                         }
                       });
    BlockReader::View view;
    bool lastEnded = true;
    while (reader.Next(view)) {
      if (!lastEnded) back.wholeLines = false;
      EXPECT_FALSE(view.text.empty());
      const LineEndTally tally = TallyLineEnds(view.text.data(), view.text.data() + view.text.size());
      EXPECT_EQ(view.tally.count, tally.count);
      EXPECT_EQ(view.tally.allCrLf, tally.allCrLf);
      if (view.noCarriageReturn) {
        EXPECT_EQ(view.text.find('\r'), std::string_view::npos);
      }
      back.lineEnds += view.tally.count;
      back.text += view.text;
      lastEnded = view.text.back() == '\n' || view.text.back() == '\r';
    }
  }
  ::close(fd);
  EXPECT_EQ(misplacedLineStarts.load(), 0u);
  EXPECT_EQ(wrongTallies.load(), 0u);
  back.prepared = prepared;
  return back;
}

// Lines cut across blocks anywhere (a CR LF split between two, lines longer
// than several blocks, NUL bytes, no line end at the end) come back whole, in
// order, with the same line ends; mapped and read blocks, one thread or more.
TEST(BlockReaderTest, GivesBackTheFileAsWholeLines) {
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
    tree.File("list.txt", bytes);
    const std::string path = (tree.root() / "list.txt").string();
    const std::string want = WithoutNuls(bytes);
    const LineEndTally tally = TallyLineEnds(want.data(), want.data() + want.size());
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{8192}}) {
      for (const unsigned threads : {1u, 3u}) {
        // One thread with the smallest ring: one slot besides the thread's.
        const ReadBack got = ReadAll(path, block, threads, 0, threads == 1 ? 1 : 2);
        const std::string what = "round " + std::to_string(round) + " block " + std::to_string(block) +
                                 " threads " + std::to_string(threads);
        ASSERT_EQ(got.text, want) << what;
        EXPECT_EQ(got.lineEnds, tally.count) << what;
        EXPECT_TRUE(got.wholeLines) << what;
        EXPECT_LE(got.prepared, want.size()) << what;
      }
    }
  }
}

TEST(BlockReaderTest, ReadsFromWhereTheDescriptorStands) {
  TempTree tree;
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "QX" + std::to_string(i) + "  .ZZ { TOWN ZZ 99501 }\r\n";
  tree.File("list.txt", bytes);
  const std::string path = (tree.root() / "list.txt").string();
  // An offset off the page boundary cannot be mapped: the blocks are read.
  for (const off_t from : {off_t{4096}, off_t{4099}}) {
    EXPECT_EQ(ReadAll(path, 4096, 2, from).text, bytes.substr(static_cast<std::size_t>(from))) << from;
  }
}

TEST(BlockReaderTest, EmptyFileGivesNoView) {
  TempTree tree;
  tree.File("list.txt", "");
  const ReadBack got = ReadAll((tree.root() / "list.txt").string(), 4096, 2);
  EXPECT_EQ(got.text, "");
  EXPECT_EQ(got.lineEnds, 0u);
}

// A list cut short by another program while it is read ahead in mapped
// blocks: the lost pages are a read failure of the list, not a bus error that
// kills the program.
TEST(BlockReaderTest, AFileCutShortWhileReadIsAReadFailure) {
  TempTree tree;
  std::string bytes;
  while (bytes.size() < (std::size_t{8} << 20)) bytes += "QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }\r\n";
  tree.File("list.txt", bytes);
  const std::string path = (tree.root() / "list.txt").string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::size_t seen = 0;
  try {
    BlockReader reader(fd, "list", 64 << 10, 2, 2, [](std::size_t, std::size_t, std::string_view, const LineEndTally&, bool) {});
    BlockReader::View view;
    ASSERT_TRUE(reader.Next(view));
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    // Every byte of every view is looked at, as the scan's writes do.
    while (reader.Next(view)) {
      for (const char c : view.text) seen += c == '\n';
    }
    ADD_FAILURE() << "the views ended without a failure after " << seen << " lines";
  } catch (const RunError& failure) {
    EXPECT_EQ(failure.number(), kDeviceIoError) << failure.what();
  }
  ::close(fd);
}

}  // namespace
}  // namespace tarnwell
