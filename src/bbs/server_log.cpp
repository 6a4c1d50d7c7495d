#include "bbs/server_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "bbs/message_text.h"
#include "core/error_messages.h"
#include "core/shell_quote.h"
#include "io/open_file.h"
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
  fd_ = OpenFile(path, O_WRONLY | O_APPEND | O_CREAT, 0640);
  if (fd_.valid()) {
    toStandardError_ = false;
  } else {
    const int err = errno;
    Write("cannot write the log " + ShellQuoted(path) + ": " + std::strerror(err));
  }
}

void ServerLog::Write(std::string_view text) noexcept {
  try {
    const std::string line = TimeNow() + " tarnwell-bbs: " + ShownText(text, kLongestEvent) + "\n";
    if (toStandardError_ || WriteAll(fd_.get(), line) != 0) WriteAll(STDERR_FILENO, line);
  } catch (...) {
    // Nothing to tell it with: the answer matters more than its log.
  }
}

std::string DescribeFailure(const RunError& failure) {
  std::string text = failure.what();
  const std::string_view meaning = ErrorMessageText(failure.number());
  if (!meaning.empty()) {
    text += ": ";
    text += meaning;
  }
  return text + " (" + std::to_string(failure.number()) + ")";
}

}  // namespace tarnwell::bbs
