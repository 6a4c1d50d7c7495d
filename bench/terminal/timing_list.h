#pragma once
// What the pseudo-terminal timings share: the clock in milliseconds and
// their list of 100,000 state results.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_screen.h"

namespace tarnwell::e2e {

inline double Milliseconds(PtyScreen::Clock::duration elapsed) {
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

// Every line a state ZZ result, with a line of another state after every tenth.
struct StateResultsList {
  static constexpr int kResults = 100000;

  StateResultsList() {
    lines.reserve(kResults);
    for (int i = 1; i <= kResults; ++i) {
      const std::string number = std::to_string(1000000 + i);
      lines.push_back("QX" + number + "  .#RGN.ZZ.CTRY.CONT { BENCHTOWN ZZ 99501 }");
      list += lines.back() + "\r\n";
      results += lines.back() + "\r\n";
      if (i % 10 == 0) list += "QY" + number + "  .#RGN.YY.CTRY.CONT { BENCHTOWN YY 99501 }\r\n";
    }
  }

  std::string list;
  std::string results;             // the output file a state ZZ search writes
  std::vector<std::string> lines;  // the results, without line ends
};

}  // namespace tarnwell::e2e
