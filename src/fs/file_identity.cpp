#include "fs/file_identity.h"

#include <sys/stat.h>

#include "fs/path_resolution.h"

namespace tarnwell {

FileIdentity IdentityFromStat(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> IdentityOf(std::string_view name) {
  const auto path = ResolveExisting(name);
  if (!path) return std::nullopt;
  struct stat st {};
  if (stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityFromStat(st);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityFromStat(st);
}

std::optional<FileIdentity> IdentityOfOpenFile(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityFromStat(st);
}

bool SameFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
  return a && b && *a == *b;
}

bool SameFile(std::string_view a, std::string_view b) {
  const auto first = IdentityOf(a);
  return first && SameFile(first, IdentityOf(b));
}

}  // namespace tarnwell
