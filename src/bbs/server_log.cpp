#include "bbs/server_log.h"

#include <unistd.h>

#include <ctime>

#include "bbs/message_text.h"
#include "core/error_messages.h"
#include "io/write_all.h"

namespace tarnwell::bbs {
namespace {

// Longer events are cut: a request's bytes never make the log grow much.
constexpr std::size_t kLongestEvent = 400;

std::string TimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return std::string(text, length);
}

}  // namespace

ServerLog::ServerLog(const std::string& path) {
  if (path.empty()) return;
  try {
    file_.emplace(LineWriter::Open(path, LineWriter::Mode::Append, LineWriter::LineEnd::Lf, 0640));
  } catch (const RunError& failure) {
    Write("cannot write the log: " + DescribeFailure(failure));
  }
}

void ServerLog::Write(std::string_view text) noexcept {
  try {
    const std::string line = TimeNow() + " tarnwell-bbs: " + ShownText(text, kLongestEvent);
    if (file_) {
      try {
        file_->WriteLine(line);
        file_->Flush();
        return;
      } catch (const RunError&) {
        // A log that cannot be written: this line and the later ones go to
        // standard error.
        file_.reset();
      }
    }
    WriteAll(STDERR_FILENO, line + "\n");
  } catch (...) {
    // Nothing to tell it with: the answer matters more than its log.
  }
}

}  // namespace tarnwell::bbs
