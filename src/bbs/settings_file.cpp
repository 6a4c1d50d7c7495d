#include "bbs/settings_file.h"

#include <cstdlib>

#include "bbs/server_log.h"
#include "core/error_messages.h"
#include "io/read_bytes.h"

namespace tarnwell::bbs {
namespace {

// Far more than any settings file; a device named by mistake is not read on.
constexpr std::size_t kLongestSettings = 1 << 16;

}  // namespace

std::string SettingsPath() {
  const char* named = std::getenv("TARNWELL_BBS_CONF");
  return named != nullptr && *named != '\0' ? std::string(named) : std::string(kDefaultSettingsPath);
}

ServerSettings LoadSettings(const std::string& path) {
  try {
    return ParseSettings(ReadFileStart(path, kLongestSettings));
  } catch (const RunError& failure) {
    ServerSettings settings;
    settings.problems.push_back("the settings " + DescribeFailure(failure));
    return settings;
  }
}

}  // namespace tarnwell::bbs
