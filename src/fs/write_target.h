#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "fs/file_identity.h"

namespace tarnwell {

// Where opening a name for writing lands: an existing file, or a name that a
// directory does not hold yet (so that two spellings of one new file, such as
// "a" and "./a", are still seen as one). Symbolic links are followed, dangling
// ones included, since creating through them makes their target.
struct WriteTarget {
  FileIdentity identity;  // of the file, or of the directory a new file goes into
  std::string newName;       // empty for an existing file
  bool regular = false;      // an existing regular file

  // True when writing both would mix or truncate one file's data. Devices and
  // pipes (such as /dev/null given twice) do not count.
  bool Clashes(const WriteTarget& other) const;
};

// Nothing when the name cannot be opened for writing at all (a missing
// directory on its path, a loop of links); the open then fails by itself.
std::optional<WriteTarget> WriteTargetOf(const std::string& path);

// The file behind an open descriptor (standard input or output).
std::optional<WriteTarget> WriteTargetOfDescriptor(int fd);

}  // namespace tarnwell
