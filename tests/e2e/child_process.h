#pragma once
// Runs a program as a child with pipes on its standard streams: arguments
// and input in; its output, its error output and how it ended out.
#include <filesystem>
#include <string>
#include <vector>

namespace tarnwell::e2e {

struct ChildLaunch {
  std::string binary{};
  std::vector<std::string> args{};
  std::string input{};                        // written to standard input, unless inputFile is set
  std::filesystem::path inputFile{};          // opened as standard input
  std::filesystem::path workDir{};            // the child's current directory; the test's when empty
  int outputFd = -1;                          // standard output goes here instead of a pipe
  std::size_t readLimit = std::string::npos;  // close standard output after this many bytes
  std::vector<std::string> env{};  // changes to the test's environment ("NAME=value"; "NAME=" unsets)
};

struct ChildOutcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Starts the child, feeds it its input, reads both its outputs until they
// close and waits for its end. A child that stays silent for ten seconds is
// killed and reported as a test failure. SIGPIPE is ignored in the test while
// the child runs, so that a child that quits early cannot end the test; the
// child inherits that, and a program that wants the default must set it.
ChildOutcome RunChild(const ChildLaunch& launch);

}  // namespace tarnwell::e2e
