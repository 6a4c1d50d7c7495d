/*
 * Parses settings text line by line into a ServerSettings that starts from the defaults.
 * ParseSettings cuts and trims the lines, folds the key and hands each pair to Take, which stores
 * the value or adds a sentence to problems; a bad line does not stop the reading. A repeated list
 * adds a path, while for the other keys the last accepted value stands.
 */
#include "bbs/server_settings.h"

#include <charconv>

#include "bbs/message_text.h"
#include "core/ascii_fold.h"

namespace tarnwell::bbs {
namespace {

constexpr std::size_t kLongestName = 6;  // FBB refuses longer server names
constexpr std::size_t kMostLines = 10000;

// Knows only upper case, so Take folds a name before IsName sees it.
bool IsNameCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool IsName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return false;
  for (char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

void Take(ServerSettings& settings, std::string_view key, std::string_view value, std::size_t number) {
  const std::string where = "line " + std::to_string(number) + ": ";
  const std::string shownValue = ShownText(value, 60);
  if (key == "LIST") {
    if (value.empty()) {
      settings.problems.push_back(where + "list = needs a file name");
    } else {
      settings.lists.emplace_back(value);
    }
  } else if (key == "WP") {
    // An empty value is accepted here and clears a path given by an earlier line.
    settings.whitePages = value;
  } else if (key == "NAME") {
    const std::string name = FoldUpper(value);
    if (IsName(name)) {
      settings.name = name;
    } else {
      // The name told is the one in force now, which may come from an earlier line.
      settings.problems.push_back(where + "name = " + shownValue +
                                  ": a server's name is 1 to 6 letters and digits; " + settings.name + " is used");
    }
  } else if (key == "MAX") {
    std::size_t lines = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), lines);
    // from_chars stops at the first character that is no digit, so the end check refuses "50x";
    // empty, negative and overflowing values already give an error.
    if (error == std::errc() && end == value.data() + value.size() && lines >= 1 && lines <= kMostLines) {
      settings.maxLines = lines;
    } else {
      settings.problems.push_back(where + "max = " + shownValue + ": a number from 1 to " +
                                  std::to_string(kMostLines) + " is needed; " + std::to_string(settings.maxLines) +
                                  " is used");
    }
  } else if (key == "IMPORT") {
    settings.importPath = value;
  } else if (key == "LOG") {
    settings.logPath = value;
  } else {
    settings.problems.push_back(where + "unknown setting " + ShownText(key, 30));
  }
}

}  // namespace

ServerSettings ParseSettings(std::string_view text) {
  ServerSettings settings;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // TrimSpace takes only blanks and tabs, so the CR of a CR LF ending has to go first.
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = TrimSpace(line);
    if (line.empty() || line.front() == '#') continue;
    // The first "=" splits the line, so a value may hold others.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      settings.problems.push_back("line " + std::to_string(number) + ": no \"key = value\": " +
                                  ShownText(line, 60));
      continue;
    }
    Take(settings, FoldUpper(TrimSpace(line.substr(0, equals))), TrimSpace(line.substr(equals + 1)), number);
  }
  return settings;
}

}  // namespace tarnwell::bbs
