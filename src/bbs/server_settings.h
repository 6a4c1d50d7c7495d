#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell::bbs {

// Where the settings are read from when TARNWELL_BBS_CONF names no file.
inline constexpr std::string_view kDefaultSettingsPath = "/etc/tarnwell/bbs.conf";

// The server's settings, one "key = value" line each.
struct ServerSettings {
  std::vector<std::string> lists;  // list = PATH, once or more: lists in the searched format
  std::string whitePages;          // wp = PATH: FBB's wp.sys; empty: none
  std::string name = "BBSLST";     // name = NAME: the server's name in fbb.conf, 1 to 6 letters and digits
  std::size_t maxLines = 100;      // max = N: lines a search shows at most, 1 to 10000
  std::string importPath;          // import = PATH; empty: what `fbbgetconf import` prints
  std::string logPath;             // log = PATH; empty: standard error
  std::vector<std::string> problems;  // lines that could not be taken, each said in a sentence

  bool operator==(const ServerSettings&) const = default;
};

// Reads the text of a settings file. Blank lines and lines that begin with
// "#" are skipped; blanks around the key and the value go; keys are read in
// any case. A line it cannot take (an unknown key, no "=", a name or a
// number out of range) is told in `problems` and leaves that setting at its
// default. Pure.
ServerSettings ParseSettings(std::string_view text);

}  // namespace tarnwell::bbs
