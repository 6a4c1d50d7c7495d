/*
 * Works out what opening a path for writing would reach, without opening it. WriteTargetOf follows
 * links until it meets an existing entry or a free name, which it describes by the identity of its
 * directory and the name itself.
 */
#include "fs/write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace tarnwell {
namespace {

// As many links as the system follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

WriteTarget Existing(const struct stat& info) {
  WriteTarget target;
  if (S_ISREG(info.st_mode)) target.file = IdentityFromStat(info);
  return target;
}

// "a" gives ".", "/a" gives "/" and "b/a" gives "b", so the result can always be passed to stat.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::optional<std::string> ReadLink(const std::string& path) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    // readlink cuts a long target without an error, so a completely filled buffer may hold only
    // part of it and is doubled for another try.
    if (static_cast<std::size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

bool WriteTarget::Clashes(const WriteTarget& other) const {
  if (!newName.empty()) return newName == other.newName && directory == other.directory;
  return other.newName.empty() && SameFile(file, other.file);
}

std::optional<WriteTarget> WriteTargetOf(const std::string& path) {
  std::string current = path;
  // One pass for the path itself and one for each link followed, so a loop of links ends with no
  // target.
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) == 0) {
      if (!S_ISLNK(info.st_mode)) return Existing(info);
      if (::stat(current.c_str(), &info) == 0) return Existing(info);
      // A dangling link: opening it with O_CREAT creates its target.
      const auto target = ReadLink(current);
      if (!target || target->empty()) return std::nullopt;
      // A relative target counts from the directory of the link, not the current one: link "d/x"
      // to "y" leads to "d/y".
      current = target->front() == '/' ? *target : DirectoryOf(current) + "/" + *target;
      continue;
    }
    // Only ENOENT can mean a free name; the directory check below then tells it from a missing
    // directory.
    if (errno != ENOENT) return std::nullopt;
    const std::size_t slash = current.rfind('/');
    const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
    if (name.empty()) return std::nullopt;
    struct stat directory {};
    if (::stat(DirectoryOf(current).c_str(), &directory) != 0 || !S_ISDIR(directory.st_mode))
      return std::nullopt;
    return WriteTarget{std::nullopt, IdentityFromStat(directory), name};
  }
  return std::nullopt;
}

std::optional<WriteTarget> WriteTargetOfDescriptor(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return WriteTarget{IdentityOfOpenFile(fd), {}, {}};
}

}  // namespace tarnwell
