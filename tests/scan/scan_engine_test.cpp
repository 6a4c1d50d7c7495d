#include "scan/scan_engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "core/match_record.h"
#include "core/prepare_search_key.h"
#include "core/search_kinds.h"
#include "core/run_error.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "support/sample_list.h"
#include "support/temp_tree.h"

namespace tarnwell {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Records what the scan tells it, and ends the scan at its `stopAt`-th keyboard check.
class RecordingListener : public ScanListener {
 public:
  explicit RecordingListener(long stopAt = 0) : stopAt_(stopAt) {}
  void Listed(std::string_view text) override { events += "L:" + std::string(text) + "\n"; }
  void RouteFound(std::string_view text, LineWriter* results) override {
    events += "R:" + std::string(text) + "\n";
    ScanListener::RouteFound(text, results);
  }
  bool ContinueAfterLine() override { return ++checks != stopAt_; }

  std::string events;
  long checks = 0;

 private:
  long stopAt_;
};

struct Outcome {
  std::string results;
  std::string remaining;
  std::string events;
  ScanSummary summary;
};

class ScanEngineTest : public ::testing::Test {
 protected:
  std::string ListFile(const std::string& bytes) {
    const std::string path = dir_ + "/LIST.TXT";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  Outcome Scan(const std::string& listPath, SearchKind kind, std::string_view key,
               RecordingListener& listener, ScanOptions options = {},
               LineWriter::LineEnd remainingEnd = LineWriter::LineEnd::CrLf, bool withResults = true,
               bool withRemaining = true, std::size_t blockSize = LineReader::kDefaultBlockSize) {
    // The line count is a test's figure: the scan takes it only when asked.
    options.countLines = true;
    LineReader list(UniqueFd(::open(listPath.c_str(), O_RDONLY)), listPath, blockSize);
    LineWriter results = LineWriter::Open(dir_ + "/OUT.TXT", LineWriter::Mode::Replace);
    LineWriter remaining = LineWriter::Open(dir_ + "/REST.TXT", LineWriter::Mode::Replace, remainingEnd);
    Outcome outcome;
    outcome.summary = RunScan(list, kind, key, withResults ? &results : nullptr,
                              withRemaining ? &remaining : nullptr, listener, options);
    results.Close();
    remaining.Close();
    outcome.results = Slurp(dir_ + "/OUT.TXT");
    outcome.remaining = Slurp(dir_ + "/REST.TXT");
    outcome.events = listener.events;
    return outcome;
  }

  // The plain rules, line by line: judge, write the results, check the keyboard
  // (the scan ends after line `stopAfter`), write the remaining line. With
  // `insideTheLine` the scan ends while line `stopAfter` is still read: that
  // line is not judged.
  static Outcome Reference(const std::string& listPath, SearchKind kind, std::string_view key,
                           std::uint64_t stopAfter, std::string_view remainingEnd,
                           bool insideTheLine = false) {
    LineReader list = LineReader::Open(listPath);
    Outcome outcome;
    std::string_view line;
    while (list.Next(line)) {
      ++outcome.summary.linesRead;
      if (insideTheLine && outcome.summary.linesRead == stopAfter) {
        outcome.summary.stopped = true;
        break;
      }
      const MatchResult result = MatchRecord(kind, key, line);
      if (result.outcome != MatchOutcome::NotListed) {
        ++outcome.summary.results;
        outcome.results += std::string(result.text) + "\r\n";
        const bool route = result.outcome == MatchOutcome::RouteFound;
        outcome.events += (route ? "R:" : "L:") + std::string(result.text) + "\n";
        if (route) {
          outcome.summary.routeFound = true;
          break;
        }
      }
      if (outcome.summary.linesRead == stopAfter) {
        outcome.summary.stopped = true;
        break;
      }
      if (result.outcome == MatchOutcome::NotListed) {
        outcome.remaining += std::string(result.text);
        outcome.remaining += remainingEnd;
      }
    }
    return outcome;
  }

  test::TempTree tree_;
  const std::string dir_ = tree_.root().string();
};

void ExpectSame(const Outcome& got, const Outcome& want, const std::string& what) {
  EXPECT_EQ(got.results, want.results) << what;
  EXPECT_EQ(got.remaining, want.remaining) << what;
  EXPECT_EQ(got.events, want.events) << what;
  EXPECT_EQ(got.summary.linesRead, want.summary.linesRead) << what;
  EXPECT_EQ(got.summary.results, want.summary.results) << what;
  EXPECT_EQ(got.summary.routeFound, want.summary.routeFound) << what;
  EXPECT_EQ(got.summary.stopped, want.summary.stopped) << what;
}

using test::AllSamples;
using test::SampleText;

TEST_F(ScanEngineTest, RouteFoundEndsTheScanAtItsLine) {
  RecordingListener listener;
  const Outcome got = Scan(ListFile(AllSamples()), SearchKind::Route, "QX1CD  ", listener);
  EXPECT_EQ(got.results, SampleText({2}));
  EXPECT_EQ(got.remaining, SampleText({1}));
  EXPECT_EQ(got.events, "R:" + SampleText({2}, "\n"));
  EXPECT_TRUE(got.summary.routeFound);
  EXPECT_EQ(got.summary.linesRead, 2u);
}

TEST_F(ScanEngineTest, StopLeavesTheCheckedLineOut) {
  // With a check after every byte the first check follows line 1, which is not
  // a result and must not reach the remaining records.
  RecordingListener listener(1);
  const Outcome got = Scan(ListFile(AllSamples()), SearchKind::State, " YY ", listener, {.pollBytes = 1});
  EXPECT_TRUE(got.summary.stopped);
  EXPECT_EQ(got.summary.linesRead, 1u);
  EXPECT_EQ(got.remaining, "");
  EXPECT_EQ(got.results, "");

  // Stopping at the check that follows a result keeps that result.
  RecordingListener second(1);
  const Outcome after = Scan(ListFile(AllSamples()), SearchKind::State, " YY ", second);
  EXPECT_EQ(after.summary.linesRead, 2u);
  EXPECT_EQ(after.results, SampleText({2}));
  EXPECT_EQ(after.remaining, SampleText({1}));
}

TEST_F(ScanEngineTest, ResultIsInTheOutputFileBeforeTheListenerHearsOfIt) {
  class Checking : public RecordingListener {
   public:
    Checking(LineWriter** results, std::string path) : results_(results), path_(std::move(path)) {}
    void Listed(std::string_view text) override {
      (*results_)->Flush();
      EXPECT_TRUE(Slurp(path_).ends_with(std::string(text) + "\r\n"));
      ++heard;
    }
    int heard = 0;

   private:
    LineWriter** results_;
    std::string path_;
  };
  LineReader list = LineReader::Open(ListFile(AllSamples()));
  LineWriter results = LineWriter::Open(dir_ + "/OUT.TXT", LineWriter::Mode::Replace);
  LineWriter* resultsPointer = &results;
  Checking listener(&resultsPointer, dir_ + "/OUT.TXT");
  RunScan(list, SearchKind::HRoute, ".ZZ.", &results, nullptr, listener);
  EXPECT_EQ(listener.heard, 2);
}

TEST_F(ScanEngineTest, KeyboardIsCheckedWhileLinesArePassedOver) {
  std::string bytes;
  while (bytes.size() < 4'000'000) bytes += SampleText({1});
  RecordingListener listener;
  const Outcome got = Scan(ListFile(bytes), SearchKind::Zip, " 12345 ", listener, {.pollBytes = 64 << 10});
  EXPECT_EQ(got.remaining, bytes);
  EXPECT_GE(listener.checks, static_cast<long>(bytes.size() / (64 << 10)));
  EXPECT_LE(listener.checks, static_cast<long>(bytes.size() / (64 << 10)) + 1);
}

// A list cut short by another program during the scan: a read failure that
// names the list, and only whole lines that were in the list reach the files,
// whether the list is read ahead or on the scan's own thread.
TEST_F(ScanEngineTest, AListCutShortDuringTheScanWritesOnlyItsWholeLines) {
  std::string bytes, wantResults, wantRemaining;
  for (int i = 0; bytes.size() < (std::size_t{8} << 20); ++i) {
    const std::string call = "QX" + std::to_string(i);
    const std::string line = i % 50 == 0 ? call + "  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }"
                                         : call + "  .#RGN.YY.CTRY.CONT { NORTHFIELD YY 12345 }";
    bytes += line + "\r\n";
    (i % 50 == 0 ? wantResults : wantRemaining) += line + "\r\n";
  }
  // Cuts the list at the first result, while most of it is still to be read.
  class Cutting : public RecordingListener {
   public:
    explicit Cutting(std::string path) : path_(std::move(path)) {}
    void Listed(std::string_view) override {
      if (!cut_) {
        EXPECT_EQ(::truncate(path_.c_str(), 1000), 0);
      }
      cut_ = true;
    }

   private:
    std::string path_;
    bool cut_ = false;
  };
  for (const unsigned threads : {0u, 2u}) {
    const std::string path = ListFile(bytes);
    const std::string what = "threads " + std::to_string(threads);
    {
      LineReader list(UniqueFd(::open(path.c_str(), O_RDONLY)), path, std::size_t{64} << 10);
      LineWriter results = LineWriter::Open(dir_ + "/OUT.TXT", LineWriter::Mode::Replace);
      LineWriter remaining = LineWriter::Open(dir_ + "/REST.TXT", LineWriter::Mode::Replace);
      Cutting listener(path);
      try {
        RunScan(list, SearchKind::State, " ZZ ", &results, &remaining, listener,
                {.readAheadThreads = threads});
        ADD_FAILURE() << what << ": the scan ended without a failure";
      } catch (const RunError& failure) {
        EXPECT_EQ(failure.number(), kDeviceIoError) << what << ": " << failure.what();
        EXPECT_NE(std::string(failure.what()).find(path), std::string::npos)
            << what << ": " << failure.what();
      }
      results.Close();
      remaining.Close();
    }
    const std::string gotResults = Slurp(dir_ + "/OUT.TXT");
    const std::string gotRemaining = Slurp(dir_ + "/REST.TXT");
    EXPECT_FALSE(gotResults.empty()) << what;
    EXPECT_TRUE(wantResults.starts_with(gotResults)) << what;
    EXPECT_TRUE(wantRemaining.starts_with(gotRemaining)) << what;
    EXPECT_TRUE(gotRemaining.empty() || gotRemaining.ends_with("\r\n")) << what;
  }
}

// A line that goes on for many MB (a sparse file reads as NUL bytes, which
// are dropped; or text): the keyboard is checked as its bytes go by, and a
// stop there ends the scan without judging that line.
TEST_F(ScanEngineTest, KeyboardIsCheckedInsideALineHoweverLong) {
  constexpr std::size_t kLong = std::size_t{24} << 20;
  for (const bool hole : {true, false}) {
    for (const unsigned threads : {0u, 2u}) {
      const std::string what =
          std::string(hole ? "NUL bytes" : "text") + " threads " + std::to_string(threads);
      const std::string path = ListFile(hole ? "" : std::string(kLong, 'x'));
      if (hole) {
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kLong)), 0);
      }
      std::ofstream(path, std::ios::binary | std::ios::app) << "\r\n" << SampleText({1});
      const ScanOptions options{.pollBytes = 64 << 10, .readAheadThreads = threads};
      RecordingListener free;
      const Outcome whole = Scan(path, SearchKind::State, " ZZ ", free, options);
      EXPECT_EQ(whole.results, SampleText({1})) << what;
      // At least one check for each MB read (a block's worth).
      EXPECT_GE(free.checks, static_cast<long>(kLong >> 20)) << what;
      RecordingListener stopping(1);
      const Outcome part = Scan(path, SearchKind::State, " ZZ ", stopping, options);
      EXPECT_TRUE(part.summary.stopped) << what;
      EXPECT_EQ(part.results, "") << what;
      EXPECT_EQ(part.remaining, "") << what;
    }
  }
}

// A file whose size says 0 but that has content, as those of /proc, is read
// to its end, as a pipe is.
TEST_F(ScanEngineTest, AFileWhoseSizeSaysZeroIsReadToItsEnd) {
  const std::string path = "/proc/version";
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || info.st_size != 0)
    GTEST_SKIP() << path << " is not a file of size 0 here";
  std::string want;
  {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) want += line + "\r\n";
  }
  ASSERT_FALSE(want.empty());
  for (const unsigned threads : {0u, 2u}) {
    RecordingListener listener;
    const Outcome got = Scan(path, SearchKind::RoutePrefix, "", listener, {.readAheadThreads = threads});
    EXPECT_EQ(got.results, want) << "threads " << threads;
  }
}

// Puts the AVX2 switch back as the processor has it.
struct Avx2Guard {
  ~Avx2Guard() { AllowAvx2(true); }
};

// Lines of the list's shape, and lines made to trip the cutting rules.
std::string RandomLine(std::mt19937& random) {
  const auto pick = [&](std::initializer_list<const char*> choices) {
    return std::string(
        *(choices.begin() + std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)));
  };
  const auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  std::string line;
  if (chance(10)) line += pick({" ", "  ", "9", "#", "*", "-", "/", ":", "\t", "\xe9"});
  line += pick({"QX1AB", "QX1CD", "QX2EF", "QX1", "Q", "ZZ", "AB12", "TESTVILLE", ""});
  line += pick({"  ", " ", "", "   ", "\t"});
  if (chance(85)) {
    line += pick({".", "", ". ", " ."});
    line += pick({"AB12.", "AC34.", "A.", "", "ZZ.", "ZZZ."});
    line += pick({"#RGN.ZZ.CTRY.CONT", "#OTHR.YY", "ZZ", "CTRY.", "", "QX1AB  ", ".."});
  }
  if (chance(85)) {
    line += pick({" { ", " {", "{", " {  ", " }", " { }"});
    line += pick({"TESTVILLE", "TESTVILLE HEIGHTS", "NORTHFIELD", "", " ", "ZZ"});
    line += pick({" ZZ ", " YY ", " Z ", " ZZZ ", "", " #9 "});
    line += pick({"99501", "99512", "995", "*99", "", "9"});
    line += pick({" }", "}", " ", " }X", " }.", "} ", " } .", " }}"});
  }
  if (chance(5)) line += std::string(std::uniform_int_distribution<std::size_t>(1, 3000)(random), 'x');
  if (chance(3)) {
    for (int i = 0; i < 8; ++i) line += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
  }
  if (chance(10)) line += pick({".", " ", "  ", ". ", "\t"});
  if (chance(5)) line.insert(std::uniform_int_distribution<std::size_t>(0, line.size())(random), 1, '\0');
  return line;
}

// `onlyEnd`: every line ends with it (blocks whose lines all follow an LF take
// their own way through the scan); otherwise the line ends are mixed.
std::string RandomList(std::mt19937& random, std::size_t lines, bool huge, const char* onlyEnd = nullptr) {
  std::string bytes;
  for (std::size_t i = 0; i < lines; ++i) {
    bytes += RandomLine(random);
    const int end = std::uniform_int_distribution<int>(0, 99)(random);
    bytes += onlyEnd != nullptr ? onlyEnd
             : end < 70         ? "\r\n"
             : end < 80         ? "\n"
             : end < 90         ? "\r"
             : end < 95         ? "\r\r\n"
                                : "\n\r";
  }
  if (huge) bytes.insert(bytes.size() / 2, std::string(std::size_t{3} << 20, 'y'));
  if (std::uniform_int_distribution<int>(0, 1)(random) != 0)
    bytes += RandomLine(random);  // no final line end
  return bytes;
}

// The fast paths against the plain rules on random lists, one round a case,
// so that the rounds run side by side.
class ScanEngineRandomTest : public ScanEngineTest, public ::testing::WithParamInterface<int> {
 protected:
  // Results and events only, as the programs scan without a remaining file:
  // no line count, no line-end tally.
  Outcome ResultsOnly(const std::string& listPath, SearchKind kind, std::string_view key, ScanOptions options,
                      std::size_t blockSize) {
    LineReader list(UniqueFd(::open(listPath.c_str(), O_RDONLY)), listPath, blockSize);
    LineWriter results = LineWriter::Open(dir_ + "/OUT.TXT", LineWriter::Mode::Replace);
    RecordingListener listener;
    options.countLines = false;
    Outcome outcome;
    outcome.summary = RunScan(list, kind, key, &results, nullptr, listener, options);
    results.Close();
    outcome.results = Slurp(dir_ + "/OUT.TXT");
    outcome.events = listener.events;
    return outcome;
  }
};

TEST_P(ScanEngineRandomTest, FastPathMatchesThePlainRules) {
  struct Search {
    SearchKind kind;
    std::string key;
  };
  std::vector<Search> searches;
  const std::pair<const char*, const char*> typed[] = {
      {"H", "ZZ"},
      {"H", "AB12"},
      {"H", "ZZ.CTRY"},
      {"H", " "},
      {"H", "CONT"},
      {"G", "AB12"},
      {"G", "A*"},
      {"G", "*"},
      {"G", "ZZ"},
      {"C", "TESTVILLE"},
      {"C", "TESTVILLE HEIGHTS"},
      {"C", " "},
      {"C", "ZZ"},
      {"S", "ZZ"},
      {"S", "Z"},
      {"S", " "},
      {"Z", "99501"},
      {"Z", "995*"},
      {"Z", "9#"},
      {"Z", "*99"},
      {"Z", "#9*"},
      {"R", "QX1AB"},
      {"R", "QX1*"},
      {"R", "*"},
      {"R", "QX1"},
      {"R", "ZZ"},
  };
  for (const auto& [letter, key] : typed) {
    const std::optional<PreparedSearch> prepared = PrepareSearchKey(letter[0], key);
    searches.push_back({prepared->kind, prepared->key});
  }
  // Every kind of the table, a new one too: keys a user might type to each,
  for (const SearchKindRow& row : kSearchKinds) {
    for (const char* key : {"QX1", "ZZ", "99*"}) {
      const std::optional<PreparedSearch> prepared = PrepareSearchKey(row.letter, key);
      searches.push_back({prepared->kind, prepared->key});
    }
  }
  // and keys that the preparation never makes, for the cutting rules alone.
  for (const SearchKindRow& row : kSearchKindRows) {
    for (const char* key : {"", ".", " ", "}", "\r", "A\nB", "\t", "X ", ". ", "\xe9"})
      searches.push_back({row.kind, key});
  }

  const int round = GetParam();
  std::mt19937 random(20240611u + static_cast<unsigned>(round));
  const std::size_t pollChoices[] = {1, 7, 100, 4096, std::size_t{64} << 10};
  const std::size_t blockChoices[] = {1, 5, 64, 1000, LineReader::kDefaultBlockSize};
  // 0: read and judged on the scan's own thread; else that many reading threads.
  const unsigned threadChoices[] = {0, 1, 3};
  const Avx2Guard restoreAvx2;
  const bool huge = round == 5;
  // Rounds 8 and 9 have line ends that the writers must change; in 10 and
  // 11 they are already the writers' own.
  const char* onlyEnd = round == 8 || round == 10 ? "\r\n" : round == 9 || round == 11 ? "\n" : nullptr;
  const std::string list = ListFile(RandomList(random, 400, huge, onlyEnd));
  // The narrower loops on every other round, on any processor.
  AllowAvx2(round % 2 == 0);
  for (const Search& search : searches) {
    const std::size_t pollBytes = pollChoices[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
    const unsigned threads = threadChoices[std::uniform_int_distribution<std::size_t>(0, 2)(random)];
    // Small read blocks put the lines of the bulk view on every kind of
    // boundary (and, read ahead, lines across many blocks). Each block read
    // ahead costs a hand-over between threads, so there they are a little
    // larger, and larger still for the huge line.
    std::size_t blockSize = blockChoices[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
    if (threads > 0 && blockSize < 64) blockSize = huge ? 4096 : blockSize == 1 ? 64 : blockSize;
    const bool lf = round % 3 == 2;
    const LineWriter::LineEnd end = lf ? LineWriter::LineEnd::Lf : LineWriter::LineEnd::CrLf;
    const std::string_view endText = lf ? "\n" : "\r\n";
    const std::string what = "round " + std::to_string(round) + " kind " +
                             std::string(SearchKindText(search.kind)) + " key [" + search.key + "] poll " +
                             std::to_string(pollBytes) + " block " + std::to_string(blockSize) + " threads " +
                             std::to_string(threads) + (UseAvx2() ? " avx2" : " narrow");
    // The plain rules' outcome of the whole list, once for both paths.
    const Outcome want = Reference(list, search.kind, search.key, 0, endText);
    for (bool fast : {true, false}) {
      const ScanOptions options{.pollBytes = pollBytes, .fastPath = fast, .readAheadThreads = threads};
      // A scan that is never stopped, then one stopped at a check somewhere inside.
      RecordingListener free;
      const Outcome whole = Scan(list, search.kind, search.key, free, options, end, true, true, blockSize);
      ExpectSame(whole, want, what);
      const Outcome resultsOnly = ResultsOnly(list, search.kind, search.key, options, blockSize);
      EXPECT_EQ(resultsOnly.results, want.results) << what << " results only";
      EXPECT_EQ(resultsOnly.events, want.events) << what << " results only";
      if (free.checks == 0) continue;
      RecordingListener stopping(std::uniform_int_distribution<long>(1, free.checks)(random));
      const Outcome part = Scan(list, search.kind, search.key, stopping, options, end, true, true, blockSize);
      ASSERT_TRUE(part.summary.stopped) << what;
      // Stopped after a line, or inside a long one (which is then not judged).
      const std::uint64_t at = part.summary.linesRead;
      const Outcome inside = Reference(list, search.kind, search.key, at, endText, true);
      const bool stoppedInside = part.results == inside.results && part.remaining == inside.remaining &&
                                 part.events == inside.events;
      ExpectSame(part, stoppedInside ? inside : Reference(list, search.kind, search.key, at, endText),
                 what + " stopped");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rounds, ScanEngineRandomTest, ::testing::Range(0, 12));

TEST_F(ScanEngineTest, WithoutARemainingFileOnlyResultsAreWritten) {
  RecordingListener listener;
  const Outcome got = Scan(ListFile(AllSamples()), SearchKind::City, "TESTVILLE", listener, {},
                           LineWriter::LineEnd::CrLf, true, false);
  EXPECT_EQ(got.remaining, "");
  EXPECT_EQ(got.summary.linesRead, 5u);
  EXPECT_EQ(got.summary.results, 2u);
}

// The threads of this process, as the kernel lists them.
std::size_t ThreadsOfThisProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// A list that fits in a few of the reading threads' blocks is read on the
// scan's own thread: none is started. A larger one is read ahead. (With
// 4 KiB read blocks, as the reader is made here, a few blocks are a few
// dozen KiB; with the programs' own, 16 MiB.)
TEST_F(ScanEngineTest, OnlyAListOfManyBlocksStartsTheReadingThreads) {
  class CountingThreads : public RecordingListener {
   public:
    void Listed(std::string_view) override { most = std::max(most, ThreadsOfThisProcess()); }
    std::size_t most = 0;
  };
  const std::size_t before = ThreadsOfThisProcess();
  for (const std::size_t lines : {std::size_t{20}, std::size_t{200}, std::size_t{40000}}) {
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) {
      bytes += i % 10 == 0 ? "QX" + std::to_string(i) + "  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }\r\n"
                           : "QX" + std::to_string(i) + "  .#RGN.YY.CTRY.CONT { NORTHFIELD YY 12345 }\r\n";
    }
    CountingThreads listener;
    const Outcome got = Scan(ListFile(bytes), SearchKind::State, " ZZ ", listener, {.readAheadThreads = 3},
                             LineWriter::LineEnd::CrLf, true, true, 4096);
    EXPECT_EQ(got.summary.results, lines / 10) << lines << " lines";
    if (bytes.size() <= 32 * 4096) {
      EXPECT_EQ(listener.most, before) << lines << " lines, " << bytes.size() << " bytes";
    } else {
      EXPECT_GT(listener.most, before) << lines << " lines, " << bytes.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace tarnwell
