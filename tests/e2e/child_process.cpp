/*
 * Runs a program with fork and execve and exchanges its standard streams over pipes. The parent
 * prepares pipes and arguments, forks, closes the ends it does not use and serves the others from
 * one poll loop, so that input and both outputs advance side by side. The loop ends when these
 * ends are closed or the child is given up; the child is then reaped and its status recorded.
 */
#include "e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "io/unique_fd.h"

extern char** environ;

namespace tarnwell::e2e {
namespace {

// Makes a write to a pipe without readers fail with EPIPE instead of ending the process, and
// restores the former disposition on destruction.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (sigaction(SIGPIPE, &ignore, &previous_) != 0) ADD_FAILURE() << "sigaction: " << std::strerror(errno);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &previous_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction previous_ {};
};

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

bool MakePipe(Pipe& pipe) {
  int ends[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the executed program, which would otherwise hold
  // its own input open and never see its end.
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  pipe.read.Reset(ends[0]);
  pipe.write.Reset(ends[1]);
  return true;
}

}  // namespace

ChildOutcome RunChild(const ChildLaunch& launch) {
  // Constructed before the pipes and so destroyed after them: SIGPIPE stays ignored until the last
  // end is closed.
  IgnoreSigpipe guard;
  Pipe in, out, err;
  if (!MakePipe(in) || !MakePipe(out) || !MakePipe(err)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  UniqueFd inputFile;
  if (!launch.inputFile.empty()) {
    inputFile.Reset(::open(launch.inputFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!inputFile.valid()) {
      ADD_FAILURE() << launch.inputFile << ": " << std::strerror(errno);
      return {};
    }
  }

  // Everything the child needs is made here: between fork and exec it only
  // moves descriptors, changes directory and executes (no allocation, no lock).
  std::vector<std::string> strings = {launch.binary};
  strings.insert(strings.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  // Taken once the vector is complete, since growth could move the strings and leave these
  // pointers dangling.
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string workDir = launch.workDir.string();
  const char* const dir = workDir.empty() ? nullptr : workDir.c_str();
  const int stdinFrom = inputFile.valid() ? inputFile.get() : in.read.get();
  const int stdoutTo = launch.outputFd >= 0 ? launch.outputFd : out.write.get();
  const int stderrTo = err.write.get();
  char** const envp = environ;

  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return {};
  }
  if (pid == 0) {
    // The copies dup2 makes do not inherit close-on-exec, so they survive execve while the
    // descriptors they came from close.
    if (::dup2(stdinFrom, STDIN_FILENO) < 0 || ::dup2(stdoutTo, STDOUT_FILENO) < 0 ||
        ::dup2(stderrTo, STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    if (dir != nullptr && ::chdir(dir) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp);
    ::_exit(127);
  }

  // The child's ends are the child's alone now.
  in.read.Reset();
  // A write end left open here would keep read from reporting the end of output after the child
  // has ended.
  out.write.Reset();
  err.write.Reset();
  inputFile.Reset();
  if (launch.outputFd >= 0) out.read.Reset();
  // With nothing to send, closing now gives a child that reads the pipe its end of file at once.
  if (!launch.inputFile.empty() || launch.input.empty()) in.write.Reset();

  ChildOutcome outcome;
  std::size_t written = 0;
  while (in.write.valid() || out.read.valid() || err.read.valid()) {
    std::vector<pollfd> fds;
    if (in.write.valid()) fds.push_back({in.write.get(), POLLOUT, 0});
    if (out.read.valid()) fds.push_back({out.read.get(), POLLIN, 0});
    if (err.read.valid()) fds.push_back({err.read.get(), POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), 10000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ADD_FAILURE() << launch.binary << " hangs";
      ::kill(pid, SIGKILL);
      break;
    }
    for (const pollfd& p : fds) {
      // poll reports hang-ups and errors without being asked, so they too lead to the write or
      // read below, which closes the end once it fails or finds no more.
      if (p.revents == 0) continue;
      if (p.fd == in.write.get()) {
        const ssize_t n = ::write(p.fd, launch.input.data() + written, launch.input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == launch.input.size()) in.write.Reset();
        continue;
      }
      UniqueFd& source = p.fd == out.read.get() ? out.read : err.read;
      std::string& sink = &source == &out.read ? outcome.out : outcome.err;
      char buffer[65536];
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) sink.append(buffer, static_cast<std::size_t>(n));
      // The limit is tested after appending, so the output kept can be longer than readLimit by
      // what the last read brought.
      if (n <= 0 || (&source == &out.read && outcome.out.size() >= launch.readLimit)) source.Reset();
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return outcome;
    }
  }
  // A child ended by SIGKILL, signal 9, gives 137.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

}  // namespace tarnwell::e2e
