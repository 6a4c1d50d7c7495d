#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/run_error.h"
#include "io/line_writer.h"

namespace tarnwell::bbs {

// The server's log: one line per event, the time (UTC) and the text, added
// to the end of the file named by `log =`, else to standard error (which
// FBB keeps in its own output). Text from requests and files is shown with
// its control bytes as "?", so that the log is safe to read on a terminal.
// A log that cannot be written costs no answer: its lines go to standard
// error instead.
class ServerLog {
 public:
  explicit ServerLog(const std::string& path);
  void Write(std::string_view text) noexcept;

 private:
  std::optional<LineWriter> file_;  // none: standard error
};

}  // namespace tarnwell::bbs
