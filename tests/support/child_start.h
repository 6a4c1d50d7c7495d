#pragma once
// Starting a program as a child, the one way every test does it. All that
// the child needs (arguments, environment, descriptors) is made before the
// fork, so that between fork and exec the child runs nothing that could
// allocate or take a lock another thread of the test holds.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarnwell::test {

struct ChildStart {
  // argv[0] is the program: a path, or a name looked up in the PATH of `env`.
  std::vector<std::string> argv{};
  // The whole environment, "NAME=value" each.
  std::vector<std::string> env{};
  std::filesystem::path workDir{};  // empty: the parent's
  // Standard input, output and error; -1 keeps the parent's.
  int in = -1;
  int out = -1;
  int err = -1;
  // A pseudo-terminal's far end: the child leads a session of its own with it
  // as its controlling terminal (so that resizes and hang-ups reach it), and
  // it is the standard stream wherever in, out or err is -1.
  int terminal = -1;
  // Runs the program as the unprivileged user (support/unprivileged.h) when
  // the test runs as root.
  bool unprivileged = false;
};

// Forks and executes. Throws std::runtime_error when the program cannot be
// found or the fork fails. A child that cannot move its descriptors or change
// directory ends with status 126, one that cannot execute with 127.
pid_t StartChild(const ChildStart& start);

// The current environment with `changes` ("NAME=value"; "NAME=" removes
// NAME); of two changes to one name the later wins.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

}  // namespace tarnwell::test
