#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwell::list {

enum class SourceFormat {
  WpUpdates,  // white-pages update lines ("On yymmdd CALL/T @ ...")
  Messages,   // saved messages or a mailbox: R: lines, and update lines among them
  Hroute,     // learned routes, HROUTE.SYS
  WpSys,      // binary white pages, WP.SYS
  WpCfg,      // white pages as a configuration file, WP.cfg
  Wpagebbs,   // fixed-width BBS white pages, wpagebbs
  List,       // our own list format
};

// The names --format takes: wp, mail, hroute, wpsys, wpcfg, wpagebbs, list.
std::optional<SourceFormat> FormatNamed(std::string_view name);
std::string_view FormatName(SourceFormat format);
// "white-pages update lines", ... for messages.
std::string_view FormatDescription(SourceFormat format);

// The format of a file by its first bytes: binary data (a NUL byte) is the
// binary white pages; otherwise each of the first lines is tried against the
// shape of each text format, and the format with the most lines wins; R:
// lines anywhere make it a message file. None when no line fits any format.
// Pure.
std::optional<SourceFormat> DetectFormat(std::string_view head);

}  // namespace tarnwell::list
