#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell {

// Typed names use "\" or "/" between their parts and are matched against the
// disk without regard to the case of A to Z: each part is taken exactly when it
// exists so, otherwise as the first entry, in byte order of the names, that
// equals it case-insensitively. Relative names start at the current
// directory, names beginning with a separator at the root. Resolved paths keep
// the spelling found on disk and use "/" only; relative names stay relative.

// A typed name cut at its separators. Empty parts ("A//B") are dropped.
struct NameParts {
  bool fromRoot = false;
  std::vector<std::string> directories;
  std::string last;  // empty when the name ends in a separator
};

NameParts SplitName(std::string_view name);

// A to Z and a to z compared as one; every other byte exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The entry names of a directory ("" is the current one) in byte order,
// without "." and "..". Empty when the directory cannot be read.
std::vector<std::string> SortedEntries(const std::string& directoryPrefix);

// stat, following symbolic links.
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

// The directory part of a split name as a prefix: "" for the current
// directory, otherwise ending in "/". Empty optional when a directory on the
// way does not exist.
std::optional<std::string> ResolveDirectory(const NameParts& parts);

// Path of an existing regular file (symbolic links followed) that the name
// finds, or nothing. A typed leading dot addresses a dot file here; only the
// directory search passes such files over.
std::optional<std::string> ResolveExisting(std::string_view name);

// Path to open for writing or appending: the file that ResolveExisting finds;
// else any other entry the last part finds (a directory, so that opening it
// fails instead of creating a look-alike beside it); else the resolved
// directory with the typed last part, so a new file keeps its typed, upper-case
// name. When a directory on the way is missing, the typed rest is kept so that
// the open fails as for a missing path.
std::string ResolveForCreate(std::string_view name);

}  // namespace tarnwell
