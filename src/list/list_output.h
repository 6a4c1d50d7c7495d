#pragma once
#include <optional>
#include <string>

#include "io/line_writer.h"
#include "io/replacing_file.h"

namespace tarnwell::list {

// Where a command writes the list it makes: a file named by --output,
// replaced whole only once all of the new list is written (ReplacingFile),
// or standard output, where a terminal gets the bytes as glyphs and a file
// is cut back to its last whole line when a write fails. CR LF line ends.
class ListOutput {
 public:
  // Standard output when `path` is empty. Throws RunError.
  explicit ListOutput(const std::string& path);
  LineWriter& lines() { return file_ ? file_->lines() : *standard_; }
  // Puts the list in place (or flushes standard output); throws RunError.
  // Without it, nothing of the new list takes the file's place.
  void Commit();

 private:
  std::optional<ReplacingFile> file_;
  std::optional<LineWriter> standard_;
};

}  // namespace tarnwell::list
