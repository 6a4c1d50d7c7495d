#pragma once
#include <cstdint>
#include <optional>
#include <string>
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

// Identity of the regular file at `path` taken as it is given (no case
// folding, symbolic links followed), as the command-line programs name
// files; nothing for any other kind of file or none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

// Identity of the regular file behind an open descriptor, or nothing for a
// device, a pipe or a descriptor that is not open.
std::optional<FileIdentity> IdentityOfOpenFile(int fd);

// The program's one answer to "is this the same file?": both are regular
// files and they are one file, whatever names, links or descriptors lead to
// it. Anything else is not the same file: a name that finds nothing, a
// device or a pipe named twice (/dev/null for two outputs mixes no data).
bool SameFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b);
bool SameFile(std::string_view a, std::string_view b);

}  // namespace tarnwell
