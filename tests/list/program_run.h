#pragma once
// The programs of a test run as children: standard input /dev/null, what
// they write caught in files of the test's tree.
#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace tarnwell::list {

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
  long peakKib = 0;  // the program's peak resident memory
};

// Runs `binary` with `args` in the test's current directory; its output and
// error go through out.log and err.log of `tree`.
Outcome RunProgram(const ::tarnwell::test::TempTree& tree, const char* binary, const std::vector<std::string>& args);

}  // namespace tarnwell::list
