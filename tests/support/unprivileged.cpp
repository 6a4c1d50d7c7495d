/*
 * Lets a test that runs as root hand its files to an ordinary user and run code as that user in a
 * forked child.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tarnwell::test {

bool RunsAsRoot() { return ::geteuid() == 0; }

void HandTreeToUnprivileged(const std::filesystem::path& root) {
  if (!RunsAsRoot()) return;
  // lchown changes a symbolic link itself, so a file outside the tree that a link points to keeps
  // its owner.
  const auto give = [](const std::filesystem::path& path) {
    if (::lchown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
      throw std::runtime_error("chown " + path.string() + ": " + std::to_string(errno));
    }
  };
  give(root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) give(entry.path());
}

int InUnprivilegedChild(const std::function<int()>& action) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    // Groups go first, since the right to change them is lost with the user id. A step that fails
    // ends the child with 126 before the action runs.
    if (RunsAsRoot() && (::setgroups(0, nullptr) != 0 || ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
                         ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)) {
      ::_exit(126);
    }
    ::_exit(action());
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace tarnwell::test
