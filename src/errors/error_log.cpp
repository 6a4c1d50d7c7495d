#include "errors/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/run_error.h"
#include "io/open_file.h"
#include "io/write_all.h"

namespace tarnwell {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void RefuseLink(const std::string& path, std::string_view why) {
  throw RunError(kPermissionDenied, path + ": " + std::string(why));
}

// Opens the log for appending. A symbolic link in its place is followed only
// where the kernel's protected-symlinks rule would follow it in a shared
// directory: the link belongs to the user running the program or to the
// directory's owner; anyone else could steer the entry into a file of their
// choosing. A file is never created through a link, so a dangling one is
// refused too. A refused link is a log that cannot be written.
UniqueFd OpenLog(const std::string& path) {
  UniqueFd log = OpenFile(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW);
  if (log.valid() || errno != ELOOP) return log;
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    errno = ELOOP;  // a loop of links on the way to it
    return log;
  }
  struct stat directory {};
  if (::stat(DirectoryOf(path).c_str(), &directory) != 0) return log;
  if (link.st_uid != ::geteuid() && link.st_uid != directory.st_uid) {
    RefuseLink(path, "a link that belongs to another user");
  }
  log = OpenFile(path, O_WRONLY | O_APPEND);
  if (!log.valid()) {
    if (errno == ENOENT) RefuseLink(path, "a link to no file");
    return log;
  }
  // The link that was checked is the one that was followed.
  struct stat after {};
  if (::lstat(path.c_str(), &after) != 0 || after.st_ino != link.st_ino || after.st_dev != link.st_dev ||
      after.st_uid != link.st_uid) {
    RefuseLink(path, "a link that changed while it was opened");
  }
  return log;
}

}  // namespace

std::string ErrorLogEntry(int number, std::string_view lastFileOpened) {
  std::string entry = "*** Tarnwell *** Execution error # ";
  entry += std::to_string(number);
  entry += kLineEnd;
  entry += kLineEnd;
  entry += kLineEnd;
  if (!lastFileOpened.empty()) {
    entry += "Last file opened ";
    entry += lastFileOpened;
    entry += kLineEnd;
  }
  entry.append(66, '-');
  entry += kLineEnd;
  return entry;
}

void AppendErrorLogEntry(const std::string& path, int number, std::string_view lastFileOpened,
                         std::span<const FileIdentity> userFiles) {
  const std::string entry = ErrorLogEntry(number, lastFileOpened);

  UniqueFd log = OpenLog(path);
  if (!log.valid()) RaiseFileError(FileOperation::OpenForAppending, errno, path);
  // Opening without O_TRUNC has changed nothing yet; what was opened decides.
  const auto opened = IdentityOfOpenFile(log.get());
  if (std::ranges::any_of(userFiles, [&](const FileIdentity& user) { return SameFile(opened, user); })) {
    throw RunError(kPermissionDenied, path + ": is a file of the search, not a log");
  }
  if (const int err = WriteAll(log.get(), entry); err != 0) RaiseFileError(FileOperation::Write, err, path);

  // Delayed write errors of network file systems come back from close().
  if (const int err = log.Close(); err != 0) {
    RaiseFileError(FileOperation::Close, err, path);
  }
}

}  // namespace tarnwell
