/*
 * Matches list lines held in memory against one search, and sifts out lines whose leading call
 * sign is already known. RunSearches filters once with LinesNotListed, then gives what remains to
 * MatchLines for each search still open.
 */
#include "bbs/found_lines.h"

#include "bbs/message_text.h"
#include "core/match_record.h"

namespace tarnwell::bbs {

bool MatchLines(SearchKind kind, std::string_view key, std::span<const std::string> lines, FoundLines& found) {
  for (const std::string& line : lines) {
    const MatchResult result = MatchRecord(kind, key, line);
    if (result.outcome == MatchOutcome::NotListed) continue;
    found.Add(result.text);
    // The route's own line was added just above, so it is counted although the loop ends here.
    if (result.outcome == MatchOutcome::RouteFound) return true;
  }
  return false;
}

std::string_view CallOfLine(std::string_view line) {
  const std::string_view text = TrimSpace(line);
  return text.substr(0, text.find_first_of(" \t"));
}

std::vector<std::string> LinesNotListed(std::vector<std::string> lines, const CallSet& listed) {
  std::erase_if(lines, [&listed](const std::string& line) { return listed.Contains(CallOfLine(line)); });
  return lines;
}

}  // namespace tarnwell::bbs
