#pragma once
#include <optional>
#include <string>

#include "io/line_writer.h"

namespace tarnwell {

// A file written whole and anew, as a program that makes a file at once (a
// list) writes it: the lines go to a temporary file in the target's
// directory, which takes the target's place, by a rename, only once it is
// whole and on the medium. Until then, and whatever failure ends the writing,
// the target stays as it was, byte for byte, and no temporary file is left.
// The target's permission bits are kept (a new file gets what the umask
// allows). Where the target is no regular file (a device, a pipe), there is
// nothing to keep: the lines go straight to it.
class ReplacingFile {
 public:
  // Throws RunError with the number that fits the failure.
  static ReplacingFile Open(const std::string& path, LineWriter::LineEnd lineEnd = LineWriter::LineEnd::CrLf);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&&) = delete;
  // Removes the temporary file when Commit did not run or failed.
  ~ReplacingFile();

  LineWriter& lines() { return *writer_; }
  // Puts the new file in place; throws RunError, and the target is then as
  // it was.
  void Commit();

 private:
  ReplacingFile(LineWriter writer, std::string target, std::string temporary);

  std::optional<LineWriter> writer_;
  std::string target_;     // where the file goes
  std::string temporary_;  // empty when the lines go straight to the target
};

}  // namespace tarnwell
