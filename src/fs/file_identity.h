#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

struct stat;

namespace tarnwell {

// What makes two names the same file: the device and the inode it lives on.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity recorded in a stat result.
FileIdentity IdentityFromStat(const struct stat& info);

// Identity of the regular file a typed name finds (resolved as ResolveExisting
// does, symbolic links followed), or nothing when it finds none.
std::optional<FileIdentity> IdentityOf(std::string_view name);

// True when both names find existing files and these are one file, whatever
// links or spellings lead to it.
bool SameFile(std::string_view a, std::string_view b);

}  // namespace tarnwell
