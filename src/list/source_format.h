#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwell::list {

// The one table of the formats import reads: each row the format, the name
// --format takes, and its line in --help. The help text, --format's names and
// the checks of the completion and the manual page are made from it; a new
// format is a row here, its reader (source_reader.cpp), its shape for
// DetectFormat, and its tests.
#define TARNWELL_SOURCE_FORMATS(X)                                                      \
  X(WpUpdates, "wp", "white-pages update lines (On yymmdd CALL/T @ ROUTE zip ...)")     \
  X(Messages, "mail", "saved messages or a mailbox: their R: lines (and update lines)") \
  X(Hroute, "hroute", "learned routes, HROUTE.SYS (V CALL.ROUTE)")                      \
  X(WpSys, "wpsys", "binary white pages, WP.SYS (194- or 202-byte records)")            \
  X(WpCfg, "wpcfg", "white pages as a configuration file, WP.cfg")                      \
  X(Wpagebbs, "wpagebbs", "fixed-width BBS white pages, wpagebbs")                      \
  X(List, "list", "our own list format, to merge lists")

enum class SourceFormat {
#define TARNWELL_SOURCE_FORMAT_NAME(format, name, help) format,
  TARNWELL_SOURCE_FORMATS(TARNWELL_SOURCE_FORMAT_NAME)
#undef TARNWELL_SOURCE_FORMAT_NAME
};

struct SourceFormatRow {
  SourceFormat format;
  std::string_view name;  // as --format takes it
  std::string_view help;  // its line in --help
};

// Every row, in the order of SourceFormat.
inline constexpr SourceFormatRow kSourceFormatRows[] = {
#define TARNWELL_SOURCE_FORMAT_ROW(format, name, help) {SourceFormat::format, name, help},
    TARNWELL_SOURCE_FORMATS(TARNWELL_SOURCE_FORMAT_ROW)
#undef TARNWELL_SOURCE_FORMAT_ROW
};

inline constexpr SourceFormat kSourceFormats[] = {
#define TARNWELL_SOURCE_FORMAT_VALUE(format, name, help) SourceFormat::format,
    TARNWELL_SOURCE_FORMATS(TARNWELL_SOURCE_FORMAT_VALUE)
#undef TARNWELL_SOURCE_FORMAT_VALUE
};

static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kSourceFormatRows); ++i) {
        if (static_cast<std::size_t>(kSourceFormatRows[i].format) != i) return false;
      }
      return true;
    }(),
    "the rows stand in the order of SourceFormat");

std::optional<SourceFormat> FormatNamed(std::string_view name);
std::string_view FormatName(SourceFormat format);
// "wp, mail, ... or list", for messages.
std::string FormatNames();
// The lines of the formats in --help: "  wp        white-pages update lines ...".
std::string FormatHelp();

// The format of a file by its first bytes: records of the binary white pages
// (LooksLikeWpSys: their structure, not a NUL byte alone) are that;
// otherwise each of the first lines, NUL bytes dropped as the line reader
// drops them, is tried against the shape of each text format, and the
// format with the most lines wins; R: lines anywhere make it a message file.
// None when no line fits any format. Pure.
std::optional<SourceFormat> DetectFormat(std::string_view bytes);

}  // namespace tarnwell::list
