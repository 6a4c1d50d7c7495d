/*
 * Maps typed names onto disk paths. SplitName cuts the name, WalkDirectories follows the directory
 * parts as far as they exist, and ResolveExisting or ResolveForCreate then looks up the last part,
 * trying the exact spelling before a scan that ignores case. Directory prefixes are either empty
 * or end in a slash, so an entry name can be appended directly.
 */
#include "fs/path_resolution.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "core/ascii_fold.h"

namespace tarnwell {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

bool Exists(const std::string& path) {
  // lstat counts a dangling link as present, so ResolveForCreate keeps the exact name of such a
  // link.
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// First entry of the directory, in byte order, that equals `part` without
// regard to case and passes `accept`.
template <typename Accept>
std::optional<std::string> FindFolded(const std::string& prefix, std::string_view part, Accept accept) {
  // Entries of the wrong kind are passed over: with a file "DATA" and a directory "Data", a search
  // for directory "data" gives "Data".
  for (const std::string& entry : SortedEntries(prefix))
    if (EqualsIgnoringCase(entry, part) && accept(prefix + entry)) return entry;
  return std::nullopt;
}

// How far the directory parts resolve: the prefix reached and the number of
// parts taken.
struct PartialDirectory {
  std::string prefix;
  std::size_t resolved = 0;
};

PartialDirectory WalkDirectories(const NameParts& parts) {
  PartialDirectory walk{parts.fromRoot ? "/" : "", 0};
  for (const std::string& part : parts.directories) {
    std::string next = walk.prefix + part;
    if (!IsDirectory(next)) {
      auto found = FindFolded(walk.prefix, part, IsDirectory);
      // Stopping here leaves resolved below the number of parts, which is how callers recognise a
      // missing directory.
      if (!found) break;
      next = walk.prefix + *found;
    }
    walk.prefix = next + "/";
    ++walk.resolved;
  }
  return walk;
}

}  // namespace

// For example, "/A//b\c" gives fromRoot, the directories "A" and "b", and the last part "c".
NameParts SplitName(std::string_view name) {
  NameParts parts;
  parts.fromRoot = !name.empty() && IsSeparator(name.front());
  std::string current;
  for (char c : name) {
    if (!IsSeparator(c)) {
      current.push_back(c);
    } else if (!current.empty()) {
      parts.directories.push_back(std::move(current));
      // A moved-from string has unspecified content, so it must be emptied before the next part is
      // collected.
      current.clear();
    }
  }
  parts.last = std::move(current);
  return parts;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal would otherwise read past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return FoldUpper(x) == FoldUpper(y); });
}

std::vector<std::string> SortedEntries(const std::string& directoryPrefix) {
  std::vector<std::string> names;
  // opendir fails on an empty path, so the empty prefix has to be spelled as ".".
  std::unique_ptr<DIR, DirCloser> dir(opendir(directoryPrefix.empty() ? "." : directoryPrefix.c_str()));
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // std::string compares char_traits<char>, that is as unsigned bytes.
  std::sort(names.begin(), names.end());
  return names;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ResolveDirectory(const NameParts& parts) {
  PartialDirectory walk = WalkDirectories(parts);
  if (walk.resolved != parts.directories.size()) return std::nullopt;
  return walk.prefix;
}

std::optional<std::string> ResolveExisting(std::string_view name) {
  const NameParts parts = SplitName(name);
  if (parts.last.empty()) return std::nullopt;
  const auto prefix = ResolveDirectory(parts);
  if (!prefix) return std::nullopt;
  const std::string exact = *prefix + parts.last;
  if (IsRegularFile(exact)) return exact;
  if (auto found = FindFolded(*prefix, parts.last, IsRegularFile)) return *prefix + *found;
  return std::nullopt;
}

std::string ResolveForCreate(std::string_view name) {
  const NameParts parts = SplitName(name);
  const PartialDirectory walk = WalkDirectories(parts);
  if (walk.resolved != parts.directories.size()) {
    std::string path = walk.prefix;
    // With only directory "a" present, "A/b/c" becomes "a/b/c": the part found keeps its disk
    // spelling, the rest stays as typed.
    for (std::size_t i = walk.resolved; i < parts.directories.size(); ++i) path += parts.directories[i] + "/";
    return path + parts.last;
  }
  if (parts.last.empty()) return walk.prefix.empty() ? "." : walk.prefix;
  // A regular file in another case thus goes ahead of a directory that has the exact spelling.
  if (auto existing = ResolveExisting(name)) return *existing;
  const std::string exact = walk.prefix + parts.last;
  if (!Exists(exact)) {
    auto any = FindFolded(walk.prefix, parts.last, [](const std::string&) { return true; });
    if (any) return walk.prefix + *any;
  }
  return exact;
}

}  // namespace tarnwell
