/*
 * Judges list lines against the way the searches cut them. CheckLine looks at one line alone: it
 * tests the first and last character of the trimmed text, cuts out call and route with CutLine,
 * and passes on to the location and route checks. DuplicateCalls compares across lines, so one
 * object must see the lines of a list in order.
 */
#include "list/line_checks.h"

#include <algorithm>

#include "core/text_trim.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

void Add(std::vector<Finding>& findings, FindingKind kind, std::string message) {
  findings.push_back({kind, std::move(message)});
}

void CheckLocation(std::string_view line, std::vector<Finding>& findings) {
  const std::size_t open = line.find('{');
  if (open == std::string_view::npos) {
    Add(findings, FindingKind::NoLocation,
        "no location group: the state, city and zip searches never find this line");
    return;
  }
  if (line.find('}', open) == std::string_view::npos) {
    Add(findings, FindingKind::LocationUnclosed,
        "\"{\" without a \"}\" after it: the state, city and zip searches never find this line");
    return;
  }
  if (open + 1 >= line.size() || line[open + 1] != ' ') {
    Add(findings, FindingKind::LocationNoBlank,
        "no blank after \"{\": the city search misses the first letter of the city");
  }
}

// Repetition and a missing country give one finding per route however many parts are involved,
// while each old-form part gets its own.
void CheckRoute(std::string_view call, std::string_view route, std::vector<Finding>& findings) {
  const std::vector<std::string> parts = SplitRoute(route);
  bool country = false;
  bool repeated = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == call) repeated = true;
    if (IsContinent(parts[i]) || IsCountry(parts[i])) country = true;
  }
  if (repeated) Add(findings, FindingKind::CallInRoute, "the call sign stands in its own route again");
  if (!country) Add(findings, FindingKind::NoCountry, "the route has no country or continent part");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view modern = ModernForm(parts, i);
    if (!modern.empty()) {
      Add(findings, FindingKind::OldForm,
          "old form " + parts[i] + " in the route, where " + std::string(modern) + " is usual");
    }
  }
}

}  // namespace

// For "N0CALL  .OR.USA { SALEM OR 97301 }" the call is "N0CALL" and the route ".OR.USA", leading
// dot included. Both are views into the caller's line and must not outlive it; without a blank
// before a dot the route stays empty.
LineFields CutLine(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  LineFields fields;
  // find gives npos for a line of one word; min turns that into the whole length.
  fields.call = text.substr(0, std::min(text.find(' '), text.size()));
  const std::size_t start = text.find(" .");
  if (start != std::string_view::npos) {
    const std::string_view rest = text.substr(start + 1);
    fields.route = rest.substr(0, std::min(rest.find(' '), rest.size()));
  }
  return fields;
}

bool IsCommentOrBlank(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  return text.empty() || text.front() == ';';
}

std::vector<Finding> CheckLine(std::string_view line) {
  std::vector<Finding> findings;
  const std::string_view text = TrimBlanks(line);
  if (text.empty()) return findings;
  // The cast matters where char is signed: a byte above 127 would be negative there and pass for
  // punctuation.
  if (static_cast<unsigned char>(text.front()) <= '9') {
    Add(findings, FindingKind::RouteOnlyStart,
        "begins with a digit or punctuation: only a route search finds this line");
  }
  if (text.back() == '.') {
    Add(findings, FindingKind::RouteOnlyEnd, "ends with \".\": only a route search finds this line");
  }
  const LineFields fields = CutLine(line);
  if (fields.route.empty()) {
    Add(findings, FindingKind::NoRoute,
        "no route (a \".\" after a blank): the H-route and grid searches never find this line");
  }
  CheckLocation(line, findings);
  // A missing route has its finding already, so the country is not asked for as well.
  if (!fields.route.empty()) CheckRoute(fields.call, fields.route, findings);
  return findings;
}

std::vector<Finding> DuplicateCalls::See(std::string_view call, std::string_view route,
                                         std::size_t lineNumber) {
  auto [it, inserted] = first_.try_emplace(std::string(call), First{lineNumber, std::string(route)});
  if (inserted) return {};
  const First& first = it->second;
  if (first.route == route) {
    return {{FindingKind::RepeatedLine, "listed again, as on line " + std::to_string(first.line) +
                                            ": the route search stops at that one"}};
  }
  return {{FindingKind::OtherRoute, "also on line " + std::to_string(first.line) + " with another route (" +
                                        (first.route.empty() ? std::string("none") : first.route) + ")"}};
}

}  // namespace tarnwell::list
