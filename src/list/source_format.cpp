/*
 * Looks up the names and help of the source formats in one table and guesses the format of a file
 * from its first bytes. DetectFormat tries the binary shape first, then counts for each text
 * format the lines that fit it and picks a winner from the counts.
 */
#include "list/source_format.h"

#include <array>

#include "list/header_line.h"
#include "list/hroute_line.h"
#include "list/wp_cfg_reader.h"
#include "list/wp_sys_record.h"
#include "list/wp_update_line.h"
#include "list/wpagebbs_line.h"

namespace tarnwell::list {
namespace {

// A list line by its shape: a word, two blanks or more, and a ".".
bool LooksLikeListLine(std::string_view line) {
  const std::size_t blank = line.find(' ');
  // The npos test also catches an empty line before front() is called on it. "AB1CD  .CA" passes:
  // the first blank is at 5 and the dot at 7.
  if (blank == 0 || blank == std::string_view::npos || line.front() == ';') return false;
  const std::size_t next = line.find_first_not_of(' ', blank);
  return next != std::string_view::npos && next >= blank + 2 && line[next] == '.';
}

}  // namespace

std::optional<SourceFormat> FormatNamed(std::string_view name) {
  for (const SourceFormatRow& row : kSourceFormatRows) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

std::string_view FormatName(SourceFormat format) {
  // Indexing by the enum value relies on the table order that the header asserts.
  return kSourceFormatRows[static_cast<std::size_t>(format)].name;
}

std::string FormatNames() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kSourceFormatRows); ++i) {
    if (i > 0) names += i + 1 == std::size(kSourceFormatRows) ? " or " : ", ";
    names += kSourceFormatRows[i].name;
  }
  return names;
}

std::string FormatHelp() {
  std::string help;
  for (const SourceFormatRow& row : kSourceFormatRows) {
    std::string name(row.name);
    // Pads the names to one column, but would also cut one longer than 8 characters; "wpagebbs"
    // just fits.
    name.resize(8, ' ');
    help += "  " + name + "  " + std::string(row.help) + "\n";
  }
  return help;
}

std::optional<SourceFormat> DetectFormat(std::string_view bytes) {
  // This must see the raw bytes, before the NUL bytes are dropped below.
  if (LooksLikeWpSys({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}))
    return SourceFormat::WpSys;
  // Text is judged as it is read: without its NUL bytes and byte-order mark.
  std::string head;
  head.reserve(bytes.size());
  for (const char c : bytes) {
    if (c != '\0') head += c;
  }
  if (head.starts_with("\xEF\xBB\xBF")) head.erase(0, 3);
  int updates = 0, headers = 0, hroutes = 0, groups = 0, wpagebbs = 0, lists = 0;
  std::size_t at = 0;
  // A CR LF pair ends two lines here, the second of them empty, so such a file uses up the 400
  // twice as fast.
  for (int lines = 0; at < head.size() && lines < 400; ++lines) {
    std::size_t end = head.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = std::string_view(head).substr(at, end - at);
    at = end + 1;
    if (LooksLikeWpUpdate(line)) ++updates;
    if (LooksLikeHeader(line)) ++headers;
    if (LooksLikeHroute(line)) ++hroutes;
    if (LooksLikeWpCfgGroup(line)) ++groups;
    if (LooksLikeWpagebbs(line)) ++wpagebbs;
    if (LooksLikeListLine(line)) ++lists;
  }
  // One header outweighs any number of update lines, since a message file may hold both.
  if (headers > 0) return SourceFormat::Messages;
  const std::array<std::pair<int, SourceFormat>, 5> scores{{{updates, SourceFormat::WpUpdates},
                                                            {groups, SourceFormat::WpCfg},
                                                            {hroutes, SourceFormat::Hroute},
                                                            {wpagebbs, SourceFormat::Wpagebbs},
                                                            {lists, SourceFormat::List}}};
  const auto* best = &scores[0];
  for (const auto& score : scores) {
    // Strictly greater, so on a tie the earlier row wins: 3 updates and 3 groups give WpUpdates.
    if (score.first > best->first) best = &score;
  }
  // With all counts at zero, best still points at the first row.
  if (best->first == 0) return std::nullopt;
  return best->second;
}

}  // namespace tarnwell::list
