/*
 * Finds FBB's import file by running "fbbgetconf import" and taking the first line it prints.
 * ImportPathFromFbb starts a Child, reads its output against a deadline and then reaps it for its
 * exit status. Every failure, from a missing program to an empty answer, comes out as a
 * std::runtime_error whose text the caller can log.
 */
#include "bbs/fbb_import_path.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "bbs/message_text.h"
#include "io/unique_fd.h"

extern char** environ;

namespace tarnwell::bbs {
namespace {

constexpr std::chrono::milliseconds kWait{3000};
constexpr std::size_t kLongestOutput = 4096;

// One run of a program with its output on a pipe; waited for when it goes.
class Child {
 public:
  Child(const char* program, bool searchPath) {
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the new program; the dup2 action below gives it
    // the write end as standard output, without that flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    output_.Reset(ends[0]);
    // The parent's write end must not outlive this constructor: while it is open, Output would not
    // see the end of the pipe when the program exits.
    UniqueFd writeEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char name[] = "fbbgetconf";
    char key[] = "import";
    char* argv[] = {name, key, nullptr};
    const int failed = searchPath ? ::posix_spawnp(&pid_, program, &actions, nullptr, argv, environ)
                                  : ::posix_spawn(&pid_, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      // posix_spawn returns the error itself and may leave pid_ unspecified, so it is reset to
      // keep the destructor from killing some other process.
      pid_ = -1;
      error_ = failed;
    }
  }
  ~Child() {
    // Reached with a live pid when Output throws: the program is killed, then reaped so that no
    // zombie is left.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Reap();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  int spawnError() const { return error_; }

  // Everything it prints, up to its end or the deadline.
  std::string Output(std::chrono::steady_clock::time_point deadline) {
    std::string text;
    char chunk[512];
    // The limit is tested before each read, so the text may pass it by up to 511 bytes.
    while (text.size() < kLongestOutput) {
      // The time left is worked out anew each round, so interrupted polls and slow output cannot
      // stretch the wait.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
      if (left.count() <= 0) throw std::runtime_error("fbbgetconf import gave no answer in time");
      pollfd ready{output_.get(), POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) continue;
      const ssize_t got = ::read(output_.get(), chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
  }

  // Its exit status, once it ended; -1 when it ended otherwise.
  int Reap() {
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(pid_, &status, 0);
    } while (got < 0 && errno == EINTR);
    // Once waited for, the pid may be given to another process, so the destructor must not see it
    // again.
    pid_ = -1;
    return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  UniqueFd output_;
  pid_t pid_ = -1;
  int error_ = 0;
};

}  // namespace

std::string ImportPathFromFbb() {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  std::optional<Child> child;
  child.emplace("fbbgetconf", true);
  // Only "not found" leads to the second try, at the full path, since /usr/sbin may not be in
  // PATH. The deadline was set before the first try and covers both.
  if (child->spawnError() == ENOENT) child.emplace("/usr/sbin/fbbgetconf", false);
  if (const int err = child->spawnError(); err != 0)
    throw std::runtime_error(std::string("cannot run fbbgetconf: ") + std::strerror(err));
  const std::string output = child->Output(deadline);
  const int status = child->Reap();
  // Takes the first line without blanks around it; with no line end, find_first_of gives npos and
  // the whole output is used.
  const std::string_view path = TrimSpace(std::string_view(output).substr(0, output.find_first_of("\r\n")));
  if (status != 0 || path.empty()) {
    throw std::runtime_error("fbbgetconf import ended with status " + std::to_string(status) + " and printed " +
                             ShownText(output, 80) + "; set import = in the settings");
  }
  return std::string(path);
}

}  // namespace tarnwell::bbs
