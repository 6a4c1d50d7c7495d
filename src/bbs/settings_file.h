#pragma once
#include <string>

#include "bbs/server_settings.h"

namespace tarnwell::bbs {

// The file the settings come from: TARNWELL_BBS_CONF when it names one,
// else kDefaultSettingsPath.
std::string SettingsPath();

// Reads the settings file at `path` (ParseSettings). A file that cannot be
// read gives the defaults, no list, and a problem that says why.
ServerSettings LoadSettings(const std::string& path);

}  // namespace tarnwell::bbs
