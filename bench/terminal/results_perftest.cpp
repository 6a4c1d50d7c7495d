// How long 100,000 results take to reach the screen, beside cat of the same
// lines in the same pseudo-terminal; and the state search of the benchmark's
// list (TARNWELL_PTY_BENCH_LIST gives its absolute path) beside tarnwell-find writing the same
// results to a file and ripgrep (TARNWELL_PTY_BENCH_RG) printing them into the
// same pseudo-terminal; how soon a key pauses a scan of that list, and how
// often the paused program's threads wake while it waits for the answer. A
// measurement, not a check: a bench program of its own (make bench runs it),
// which asserts only the final screen and files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/e2e_fixture.h"
#include "terminal/timing_list.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kResults = StateResultsList::kResults;

class ResultsTimingTest : public ProgramTest {
 protected:
  // The bench's list (TARNWELL_PTY_BENCH_LIST) as list.txt under a second
  // name (the program looks names up among the directory's files, which a
  // symbolic link is not); its path, or none when no list is given.
  const char* TakeBenchList() {
    const char* listPath = std::getenv("TARNWELL_PTY_BENCH_LIST");
    if (listPath == nullptr || *listPath == '\0') return nullptr;
    std::error_code linked;
    std::filesystem::create_hard_link(listPath, Path("list.txt"), linked);
    if (linked) std::filesystem::copy_file(listPath, Path("list.txt"));
    return listPath;
  }
  // The state named by the environment variable `name`, two letters; ZZ when unset.
  static std::string StateNamedBy(const char* name) {
    const char* keyText = std::getenv(name);
    return keyText != nullptr && *keyText != '\0' ? keyText : "ZZ";
  }
};

TEST_F(ResultsTimingTest, ProgramBesideCat) {
  const StateResultsList list;
  Write("list.txt", list.list);
  Write("results.txt", list.results);

  auto term = Start();
  ChooseFiles(*term, "list.txt", "", "");
  PickKind(*term, "s");
  TypeKey(*term, "ZZ");
  const auto enter = PtyScreen::Clock::now();
  term->Type(keys::kEnter);
  ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(kAnotherQuit); }, 60s)) << term->Dump();
  const auto programTime = PtyScreen::Clock::now() - enter;
  EXPECT_EQ(term->Row(22), RowWith(list.lines[kResults - 2])) << term->Dump();
  EXPECT_EQ(term->Row(23), RowWith(list.lines[kResults - 1])) << term->Dump();
  EXPECT_EQ(term->Row(24), BlankRow()) << term->Dump();
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));

  const auto catStart = PtyScreen::Clock::now();
  auto cat = Start({.binary = "/bin/cat", .args = {"results.txt"}});
  const auto catStatus = cat->WaitExit(60s);
  const auto catTime = PtyScreen::Clock::now() - catStart;
  ASSERT_TRUE(catStatus.has_value());
  EXPECT_EQ(cat->Row(24), RowWith(list.lines[kResults - 1])) << cat->Dump();

  std::printf("program: %.1f ms from Enter on the key to \"<A>nother <Q>uit\", %d results\n",
              Milliseconds(programTime), kResults);
  std::printf("cat:     %.1f ms for the same %d lines in the same terminal\n", Milliseconds(catTime),
              kResults);
  std::printf("ratio program/cat: %.2f\n", Milliseconds(programTime) / Milliseconds(catTime));
}

TEST_F(ResultsTimingTest, BenchListStateSearchBesideFindAndRipgrep) {
  const char* listPath = TakeBenchList();
  if (listPath == nullptr) GTEST_SKIP() << "set TARNWELL_PTY_BENCH_LIST to the bench list";
  const std::string state = StateNamedBy("TARNWELL_PTY_BENCH_KEY");

  // Best of three passes, as the bench times everything else; from the second
  // pass on the output file is overwritten.
  auto term = Start();
  ChooseFiles(*term, "list.txt", "out.txt", "");
  PtyScreen::Clock::duration programTime = PtyScreen::Clock::duration::max();
  for (int pass = 0; pass < 3; ++pass) {
    if (pass > 0) {
      term->Type("a");
      AwaitFirstScreen(*term);
      EnterListFile(*term, "list.txt");
      term->Type("out.txt");
      term->Type(keys::kEnter);
      ASSERT_TRUE(term->WaitFor([&] { return term->Row(25).find("<O>verwrite") != std::string::npos; }))
          << term->Dump();
      term->Type("o");
      AwaitRemainingQuestion(*term);
      ChooseRemainingFile(*term, "");
      Confirm(*term);
    }
    PickKind(*term, "s");
    TypeKey(*term, state);
    const auto enter = PtyScreen::Clock::now();
    term->Type(keys::kEnter);
    ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(kAnotherQuit); }, 120s))
        << term->Dump();
    programTime = std::min(programTime, PtyScreen::Clock::now() - enter);
  }
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));

  // The batch command, results to a file, best of three like the bench.
  const ChildLaunch find{
      .binary = TARNWELL_FIND_BINARY,
      .args = {"-S", state, Path("list.txt").string(), "--output", Path("find.txt").string()}};
  PtyScreen::Clock::duration findTime = PtyScreen::Clock::duration::max();
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove(Path("find.txt"));
    const auto start = PtyScreen::Clock::now();
    ASSERT_EQ(RunChild(find).status, 0);
    findTime = std::min(findTime, PtyScreen::Clock::now() - start);
  }
  ASSERT_EQ(Read("find.txt"), Read("OUT.TXT"));

  std::printf(
      "program: %.1f ms from Enter on the key to \"<A>nother <Q>uit\" (best of 3), state search of %s, "
      "results to a file\n",
      Milliseconds(programTime), listPath);
  std::printf("tarnwell-find: %.1f ms for the same search, results to a file\n", Milliseconds(findTime));
  std::printf("ratio program/tarnwell-find: %.2f\n", Milliseconds(programTime) / Milliseconds(findTime));

  const char* rg = std::getenv("TARNWELL_PTY_BENCH_RG");
  if (rg == nullptr || *rg == '\0') return;
  PtyScreen::Options options;
  options.binary = rg;
  options.args = {"--no-line-number", "--color", "never", "-F", " " + state + " ", "list.txt"};
  options.workDir = tree_.root();
  const auto rgStart = PtyScreen::Clock::now();
  PtyScreen printing(std::move(options));
  const auto rgStatus = printing.WaitExit(600s);
  const auto rgTime = PtyScreen::Clock::now() - rgStart;
  ASSERT_TRUE(rgStatus.has_value());
  std::printf("rg:      %.1f ms printing the same results into the same terminal\n", Milliseconds(rgTime));
  std::printf("ratio program/rg: %.2f\n", Milliseconds(programTime) / Milliseconds(rgTime));
}

// How soon a key pauses a scan of the bench's list and Q at the pause stops
// it: a state search (TARNWELL_PTY_BENCH_PAUSE_KEY, two letters) whose many
// results keep the scan going while the screen takes them; the key is typed
// once it is under way. Best of three.
TEST_F(ResultsTimingTest, BenchListPauseAndStop) {
  const char* listPath = TakeBenchList();
  if (listPath == nullptr) GTEST_SKIP() << "set TARNWELL_PTY_BENCH_LIST to the bench list";
  const std::string state = StateNamedBy("TARNWELL_PTY_BENCH_PAUSE_KEY");
  PtyScreen::Clock::duration pause = PtyScreen::Clock::duration::max();
  PtyScreen::Clock::duration stop = PtyScreen::Clock::duration::max();
  for (int pass = 0; pass < 3; ++pass) {
    auto term = Start();
    ChooseFiles(*term, "list.txt", "", "");
    PickKind(*term, "s");
    TypeKey(*term, state);
    term->Type(keys::kEnter);
    // Under way: results on the screen.
    ASSERT_TRUE(
        term->WaitFor([&] { return term->Row(23).find(" " + state + " ") != std::string::npos; }, 60s))
        << term->Dump();
    const auto key = PtyScreen::Clock::now();
    term->Type(" ");
    ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(kPauseQuestion); }, 60s))
        << term->Dump();
    pause = std::min(pause, PtyScreen::Clock::now() - key);
    const auto quit = PtyScreen::Clock::now();
    term->Type("q");
    ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(kAnotherQuit); }, 60s))
        << term->Dump();
    stop = std::min(stop, PtyScreen::Clock::now() - quit);
    term->Type("q");
    ASSERT_TRUE(EndedNormally(*term));
  }
  std::printf("pause: %.1f ms from the key to the pause question (best of 3), state search of %s\n",
              Milliseconds(pause), listPath);
  std::printf("stop:  %.1f ms from Q at the pause to \"<A>nother <Q>uit\" (best of 3)\n", Milliseconds(stop));
}

// The voluntary context switches of all the tasks (threads) of process `pid`
// so far, and how many tasks there are.
struct Switches {
  long total = 0;
  int tasks = 0;
};

Switches VoluntarySwitches(pid_t pid) {
  Switches got;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:")) {
        got.total += std::stol(line.substr(line.find(':') + 1));
        ++got.tasks;
      }
    }
  }
  return got;
}

// A paused program has nothing to do until the answer comes: its threads
// (the reading threads among them, each waiting for a buffer to come back)
// should sleep, not wake on a timer. Counts their wake-ups over 2 s at the
// pause question of a state search of the bench's list.
TEST_F(ResultsTimingTest, BenchListWakeUpsAtThePause) {
  const char* listPath = TakeBenchList();
  if (listPath == nullptr) GTEST_SKIP() << "set TARNWELL_PTY_BENCH_LIST to the bench list";
  const std::string state = StateNamedBy("TARNWELL_PTY_BENCH_PAUSE_KEY");
  auto term = Start();
  ChooseFiles(*term, "list.txt", "", "");
  PickKind(*term, "s");
  TypeKey(*term, state);
  term->Type(keys::kEnter);
  ASSERT_TRUE(
      term->WaitFor([&] { return term->Row(23).find(" " + state + " ") != std::string::npos; }, 60s))
      << term->Dump();
  term->Type(" ");
  ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(kPauseQuestion); }, 60s)) << term->Dump();
  // Settled at the question: the threads have gone to sleep.
  std::this_thread::sleep_for(200ms);
  const Switches before = VoluntarySwitches(term->pid());
  std::this_thread::sleep_for(2s);
  const Switches after = VoluntarySwitches(term->pid());
  term->Type("q");
  ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(kAnotherQuit); }, 60s)) << term->Dump();
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));
  std::printf("wake-ups: %ld in 2 s at the pause question, %d threads, state search of %s\n",
              after.total - before.total, after.tasks, listPath);
}

}  // namespace
}  // namespace tarnwell::e2e
