/*
 * Builds the text of a failure entry and appends it to a log file. The entry is complete before
 * the file is opened, and the opened file is compared with the user's files before a byte is
 * written. A failure at any step from opening to closing leaves as an exception.
 */
#include "errors/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "core/run_error.h"
#include "io/open_file.h"
#include "io/write_all.h"

namespace tarnwell {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string ErrorLogEntry(int number, std::string_view lastFileOpened) {
  std::string entry = "*** Tarnwell *** Execution error # ";
  entry += std::to_string(number);
  entry += kLineEnd;
  // The first line end closes the number's line; these two leave two blank lines below it.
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

  UniqueFd log = OpenFile(path, O_WRONLY | O_APPEND | O_CREAT);
  if (!log.valid()) RaiseFileError(FileOperation::OpenForAppending, errno, path);
  // Opening without O_TRUNC has changed nothing yet; what was opened decides.
  struct stat info {};
  // The descriptor is asked, not the path, so the identity is that of the file about to be written
  // even if the name has since come to lead elsewhere.
  if (::fstat(log.get(), &info) != 0) RaiseFileError(FileOperation::OpenForAppending, errno, path);
  if (std::ranges::find(userFiles, IdentityFromStat(info)) != userFiles.end()) {
    throw RunError(kPermissionDenied, path + ": is a file of the search, not a log");
  }
  // WriteAll hands back the error number itself, so errno is not consulted here.
  if (const int err = WriteAll(log.get(), entry); err != 0) RaiseFileError(FileOperation::Write, err, path);

  // Delayed write errors of network file systems come back from close().
  if (const int err = log.Close(); err != 0) {
    RaiseFileError(FileOperation::Close, err, path);
  }
}

}  // namespace tarnwell
