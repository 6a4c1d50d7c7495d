/*
 * Reduces names to device and inode pairs, so that different spellings or links compare as one
 * file. SameFile puts both names through IdentityOf; a name that finds nothing equals no other,
 * not even itself.
 */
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
  if (stat(path->c_str(), &st) != 0) return std::nullopt;
  return IdentityFromStat(st);
}

bool SameFile(std::string_view a, std::string_view b) {
  const auto first = IdentityOf(a);
  if (!first) return false;
  const auto second = IdentityOf(b);
  return second && *first == *second;
}

}  // namespace tarnwell
