/*
 * Runs one child to its end with its streams on files, then gathers its exit status, peak memory
 * and the text it wrote.
 */
#include "list/program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/child_start.h"

namespace tarnwell::list {

Outcome RunProgram(const ::tarnwell::test::TempTree& tree, const char* binary, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), args.begin(), args.end());
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open(tree.Path("out.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(tree.Path("err.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Outcome outcome;
  pid_t pid = -1;
  if (in >= 0 && out >= 0 && err >= 0) {
    pid = ::tarnwell::test::StartChild(
        {.argv = std::move(argv), .env = ::tarnwell::test::EnvironmentWith({}), .in = in, .out = out, .err = err});
  }
  // The child has its own copies by now; the check on fd covers the case where only some of the
  // opens worked.
  for (const int fd : {in, out, err}) {
    if (fd >= 0) ::close(fd);
  }
  if (pid < 0) {
    ADD_FAILURE() << "cannot open the child's streams";
    return outcome;
  }
  int raw = 0;
  rusage usage{};
  // wait4 rather than waitpid, as it also gives the resource use of this one child; an interrupted
  // wait (EINTR) is simply repeated.
  while (::wait4(pid, &raw, 0, &usage) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "wait4: " << std::strerror(errno);
      return outcome;
    }
  }
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  // Linux counts ru_maxrss in KiB, so no conversion is needed.
  outcome.peakKib = usage.ru_maxrss;
  outcome.out = tree.Read("out.log");
  outcome.err = tree.Read("err.log");
  return outcome;
}

}  // namespace tarnwell::list
