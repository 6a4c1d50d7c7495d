#include "io/replacing_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "core/run_error.h"
#include "core/shell_quote.h"

namespace tarnwell {
namespace {

// A link is replaced where it points, so that the link stays a link.
std::string FollowLinks(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile ReplacingFile::Open(const std::string& path, LineWriter::LineEnd lineEnd) {
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    return ReplacingFile(LineWriter::Open(path, LineWriter::Mode::Replace, lineEnd), path, {});
  }
  const std::string target = exists ? FollowLinks(path) : path;
  std::string temporary = DirectoryOf(target) + "/." + BaseOf(target) + ".XXXXXX";
  UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) RaiseFileError(FileOperation::OpenForWriting, errno, ShellQuoted(path));
  // From here the temporary file is owned, and goes with any failure.
  ReplacingFile file(LineWriter::Adopt(std::move(fd), ShellQuoted(path), lineEnd), target, temporary);
  const mode_t mode = exists ? (info.st_mode & 07777) : NewFileMode();
  const int descriptor = file.writer_->descriptor();
  if (exists && ::geteuid() == 0) {
    // Only root can give the file away; the owner is kept where it can be.
    [[maybe_unused]] const int ignored = ::fchown(descriptor, info.st_uid, info.st_gid);
  }
  if (::fchmod(descriptor, mode) != 0) RaiseFileError(FileOperation::OpenForWriting, errno, ShellQuoted(path));
  return file;
}

ReplacingFile::ReplacingFile(LineWriter writer, std::string target, std::string temporary)
    : writer_(std::move(writer)), target_(std::move(target)), temporary_(std::move(temporary)) {}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : writer_(std::move(other.writer_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})) {
  other.writer_.reset();
}

ReplacingFile::~ReplacingFile() {
  if (temporary_.empty()) return;
  writer_.reset();
  ::unlink(temporary_.c_str());
}

void ReplacingFile::Commit() {
  if (temporary_.empty()) {
    writer_->Close();
    return;
  }
  writer_->Sync();
  writer_->Close();
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    RaiseFileError(FileOperation::Write, errno, writer_->name());
  }
  temporary_.clear();
  // The rename is kept across a crash once the directory is on the medium.
  const UniqueFd directory(::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
}

}  // namespace tarnwell
