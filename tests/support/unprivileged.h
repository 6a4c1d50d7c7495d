#pragma once
// File modes do not stop the superuser, and CI runs the tests as root: a
// test of a refused file runs its program as an ordinary user instead.
#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace tarnwell::test {

// The user (and group) a test's program runs as when the test runs as root:
// "nobody", 65534, which owns nothing on the machine.
inline constexpr uid_t kUnprivilegedId = 65534;

// Whether the test runs as root, so that its children give the rights up.
bool RunsAsRoot();

// Gives every file and directory under `root` (itself included) to the
// unprivileged user when the test runs as root, so that a program run as
// that user finds its tree as the test's own user would; else nothing.
void HandTreeToUnprivileged(const std::filesystem::path& root);

// Runs `action` in a child process that has given root up first (when the
// test runs as root) and gives the child's exit status: `action`'s value.
int InUnprivilegedChild(const std::function<int()>& action);

}  // namespace tarnwell::test
