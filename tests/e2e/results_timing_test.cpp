// How long 100,000 results take to reach the screen, beside cat of the same
// lines in the same pseudo-terminal. A measurement, not a check: it runs only
// when TARNWELL_PTY_BENCH=1 is set, and then asserts only the final screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace tarnwell::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kResults = 100000;

double Milliseconds(PtyScreen::Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

class ResultsTimingTest : public ProgramTest {
 protected:
  void SetUp() override {
    const char* bench = std::getenv("TARNWELL_PTY_BENCH");
    if (bench == nullptr || std::string_view(bench) != "1") {
      GTEST_SKIP() << "set TARNWELL_PTY_BENCH=1 to measure";
    }
  }
};

TEST_F(ResultsTimingTest, ProgramBesideCat) {
  // Every line a state ZZ result, with a line of another state after every tenth.
  std::string list;
  std::string results;
  std::vector<std::string> resultLines;
  for (int i = 1; i <= kResults; ++i) {
    const std::string number = std::to_string(1000000 + i);
    resultLines.push_back("QX" + number + "  .#RGN.ZZ.CTRY.CONT { BENCHTOWN ZZ 99501 }");
    list += resultLines.back() + "\r\n";
    results += resultLines.back() + "\r\n";
    if (i % 10 == 0) list += "QY" + number + "  .#RGN.YY.CTRY.CONT { BENCHTOWN YY 99501 }\r\n";
  }
  Write("list.txt", list);
  Write("results.txt", results);

  auto term = Start();
  ChooseFiles(*term, "list.txt", "", "");
  PickKind(*term, "s");
  TypeKey(*term, "ZZ");
  const auto enter = PtyScreen::Clock::now();
  term->Type(keys::kEnter);
  ASSERT_TRUE(term->WaitFor([&] { return term->Row(25) == CentredRow(kAnotherQuit); }, 60s)) << term->Dump();
  const auto programTime = PtyScreen::Clock::now() - enter;
  EXPECT_EQ(term->Row(22), RowWith(resultLines[kResults - 2])) << term->Dump();
  EXPECT_EQ(term->Row(23), RowWith(resultLines[kResults - 1])) << term->Dump();
  EXPECT_EQ(term->Row(24), BlankRow()) << term->Dump();
  term->Type("q");
  ASSERT_TRUE(EndedNormally(*term));

  const auto catStart = PtyScreen::Clock::now();
  auto cat = Start({.binary = "/bin/cat", .args = {"results.txt"}});
  const auto catStatus = cat->WaitExit(60s);
  const auto catTime = PtyScreen::Clock::now() - catStart;
  ASSERT_TRUE(catStatus.has_value());
  EXPECT_EQ(cat->Row(24), RowWith(resultLines[kResults - 1])) << cat->Dump();

  std::printf("program: %.1f ms from Enter on the key to \"<A>nother <Q>uit\", %d results\n",
              Milliseconds(programTime), kResults);
  std::printf("cat:     %.1f ms for the same %d lines in the same terminal\n", Milliseconds(catTime),
              kResults);
  std::printf("ratio program/cat: %.2f\n", Milliseconds(programTime) / Milliseconds(catTime));
}

}  // namespace
}  // namespace tarnwell::e2e
