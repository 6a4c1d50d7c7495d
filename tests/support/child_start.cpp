/*
 * Starts test programs as child processes and builds the environments they get. StartChild finds
 * the program and lays out its arguments, then forks; the child sets up terminal, streams, user
 * and directory in that order before it executes. Failures before the fork are thrown, while those
 * in the child can only show as its exit status.
 */
#include "support/child_start.h"

#include "support/unprivileged.h"

#include <grp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace tarnwell::test {
namespace {

// The result points into `strings`, which must outlive it and stay unchanged. The closing null is
// the end mark execve looks for.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The program's path: argv[0] itself when it names a directory, else the
// first executable of that name in the PATH of `env`.
std::string ProgramPath(const std::string& name, const std::vector<std::string>& env) {
  if (name.find('/') != std::string::npos) return name;
  // Used when `env` has no PATH; if it has several, the last one counts.
  std::string_view path = "/usr/bin:/bin";
  for (const std::string& entry : env) {
    if (entry.starts_with("PATH=")) path = std::string_view(entry).substr(5);
  }
  while (!path.empty()) {
    // With "/usr/bin:/bin" the colon is at 8, so /usr/bin is tried and 9 characters go. "/bin" has
    // no colon: its whole length is taken, the path becomes empty and the loop ends.
    const std::size_t colon = std::min(path.find(':'), path.size());
    const std::string candidate = std::string(path.substr(0, colon)) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    path.remove_prefix(std::min(colon + 1, path.size()));
  }
  throw std::runtime_error(name + " not found in the PATH");
}

}  // namespace

pid_t StartChild(const ChildStart& start) {
  std::vector<std::string> args = start.argv;
  if (args.empty()) throw std::runtime_error("no program to start");
  args[0] = ProgramPath(args[0], start.env);
  std::vector<std::string> envStrings = start.env;
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(envStrings);
  const std::string workDir = start.workDir.string();
  const char* const dir = workDir.empty() ? nullptr : workDir.c_str();
  const int terminal = start.terminal;
  // With no terminal either, the entry stays -1 and the child keeps the parent's stream.
  const int streams[3] = {start.in >= 0 ? start.in : terminal, start.out >= 0 ? start.out : terminal,
                          start.err >= 0 ? start.err : terminal};

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    // A terminal of its own needs a session of its own: two system calls, as
    // safe here as dup2.
    if (terminal >= 0 && (::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) < 0)) ::_exit(126);
    for (int fd = 0; fd < 3; ++fd) {
      if (streams[fd] >= 0 && ::dup2(streams[fd], fd) < 0) ::_exit(126);
    }
    // Groups go first and the user id last, since a process that has given up root may no longer
    // change its groups. The chdir below then runs with the reduced rights.
    if (start.unprivileged && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
         ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)) {
      ::_exit(126);
    }
    if (dir != nullptr && ::chdir(dir) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  // The name keeps its '=', so that one name is not taken for the start of a longer one.
  const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
  const auto changedLater = [&](std::string_view entry, std::size_t from) {
    for (std::size_t i = from; i < changes.size(); ++i) {
      if (nameOf(changes[i]) == nameOf(entry)) return true;
    }
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!changedLater(*e, 0)) env.emplace_back(*e);
  }
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // {"A=1", "A="} leaves no A: the first is overruled by the second, which only removes. {"A=",
    // "A=2"} leaves A=2.
    if (changes[i].back() != '=' && !changedLater(changes[i], i + 1)) env.push_back(changes[i]);
  }
  return env;
}

}  // namespace tarnwell::test
