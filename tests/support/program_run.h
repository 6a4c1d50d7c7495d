#pragma once
// Runs a program of ours as a script, FBB or a sysop would, and gives what
// it did.
#include <filesystem>
#include <string>
#include <vector>

namespace tarnwell::test {

struct ProgramRun {
  int status = -1;  // the exit status; 128 + the signal for one that ended by a signal
  std::string out;
  std::string err;
  long peakKib = 0;  // its peak resident memory
};

struct ProgramStart {
  std::vector<std::string> argv{};
  std::vector<std::string> envChanges{};  // "NAME=value" on top of the test's own environment
  std::filesystem::path workDir{};        // empty: the test's own
  long fileSizeLimit = -1;              // bytes a file may grow to (RLIMIT_FSIZE); -1: no limit
};

// Starts the program with standard input from /dev/null, its output and
// errors kept in `scratch` (a directory of the test's), and waits for it.
ProgramRun RunProgram(const ProgramStart& start, const std::filesystem::path& scratch);

}  // namespace tarnwell::test
