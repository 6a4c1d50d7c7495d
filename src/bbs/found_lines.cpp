#include "bbs/found_lines.h"

#include "bbs/message_text.h"
#include "core/ascii_fold.h"
#include "core/match_record.h"

namespace tarnwell::bbs {

bool MatchLines(SearchKind kind, std::string_view key, std::span<const std::string> lines, FoundLines& found) {
  for (const std::string& line : lines) {
    const MatchResult result = MatchRecord(kind, key, line);
    if (result.outcome == MatchOutcome::NotListed) continue;
    found.Add(result.text);
    if (result.outcome == MatchOutcome::RouteFound) return true;
  }
  return false;
}

std::string CallOfLine(std::string_view line) {
  const std::string_view text = TrimSpace(line);
  const std::size_t end = text.find_first_of(" \t");
  return FoldUpper(text.substr(0, end));
}

std::vector<std::string> LinesNotListed(std::vector<std::string> lines, const std::unordered_set<std::string>& listed) {
  std::erase_if(lines, [&listed](const std::string& line) { return listed.contains(CallOfLine(line)); });
  return lines;
}

}  // namespace tarnwell::bbs
