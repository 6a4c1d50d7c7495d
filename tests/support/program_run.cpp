/*
 * Starts a child program, waits for it to end and collects its exit status, peak memory and
 * output. The child's output and errors go to two files in the scratch directory, which are read
 * back whole after it has ended and then removed, so a child that writes much cannot stall on a
 * full pipe. The file names are fixed, so two runs at the same time need different scratch
 * directories.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/child_start.h"

namespace tarnwell::test {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets a file-size limit for this process while it lives, so that the child
// started meanwhile inherits it; the limit of the test comes back after.
class FileSizeLimit {
 public:
  // A negative size leaves the limit alone, here and in the destructor; 0 is a real limit.
  explicit FileSizeLimit(long bytes) : active_(bytes >= 0) {
    if (!active_) return;
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    // Only the soft limit changes: an ordinary user who lowers the hard one cannot raise it again,
    // and the destructor has to put the old values back.
    const rlimit limit{static_cast<rlim_t>(bytes), previous_.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
  }
  ~FileSizeLimit() {
    if (active_) ::setrlimit(RLIMIT_FSIZE, &previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  bool active_;
  rlimit previous_{};
};

}  // namespace

ProgramRun RunProgram(const ProgramStart& start, const std::filesystem::path& scratch) {
  const std::filesystem::path outPath = scratch / "run.out";
  const std::filesystem::path errPath = scratch / "run.err";
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = -1;
  {
    const FileSizeLimit limit(start.fileSizeLimit);
    if (in >= 0 && out >= 0 && err >= 0) {
      pid = StartChild({.argv = start.argv,
                                        .env = EnvironmentWith(start.envChanges),
                                        .workDir = start.workDir,
                                        .in = in,
                                        .out = out,
                                        .err = err});
    }
  }
  for (const int fd : {in, out, err}) {
    if (fd >= 0) ::close(fd);
  }
  ProgramRun run;
  // pid is still -1 when one of the three files could not be opened. The throw waits until the
  // others are closed.
  if (pid < 0) throw std::runtime_error("cannot open the child's streams");
  int raw = 0;
  rusage usage{};
  while (::wait4(pid, &raw, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
  }
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.peakKib = usage.ru_maxrss;
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

}  // namespace tarnwell::test
