/*
 * Collects the lines of one or more lists and builds a single corrected list. AddLine sorts lines
 * into comments, unreadable lines and entries kept per call sign, merging entries whose routes
 * agree. Finish then puts comments first, the formatted entries next and the unreadable lines
 * last, and adds reports on what formatting changed. A report with its last field true marks
 * something left unmended, which gives the check command status 1.
 */
#include "list/list_fixer.h"

#include <algorithm>

#include "list/line_checks.h"
#include "list/list_line.h"
#include "list/merge_rule.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

void Modernise(Entry& entry) {
  for (std::size_t i = 0; i < entry.route.size(); ++i) {
    const std::string_view modern = ModernForm(entry.route, i);
    if (!modern.empty()) entry.route[i] = std::string(modern);
  }
}

bool Has(const std::vector<Finding>& findings, FindingKind kind) {
  return std::any_of(findings.begin(), findings.end(), [kind](const Finding& f) { return f.kind == kind; });
}

}  // namespace

void ListFixer::AddLine(std::string_view line, std::string where) {
  if (IsCommentOrBlank(line)) {
    if (line.find_first_not_of(' ') != std::string_view::npos) comments_.emplace_back(line);
    return;
  }
  Parsed parsed = ParseListLine(line);
  if (parsed.kind != Parsed::Kind::Entry) {
    reports_.push_back({where, std::string(CutLine(line).call), "left as it is: " + parsed.why, true});
    unreadable_.push_back({{}, std::move(where), std::string(line)});
    return;
  }
  Entry entry = std::move(parsed.entry);
  // Done before the comparison, so that RoutesAgree sees modernised routes on both sides.
  Modernise(entry);
  std::vector<Kept>& kept = calls_[entry.call];
  for (Kept& candidate : kept) {
    if (!RoutesAgree(entry, candidate.entry)) continue;
    reports_.push_back({where, entry.call, "merged with line " + candidate.where, false});
    candidate.entry = Merge(entry, candidate.entry);
    // The kept entry now stands for the later line, so Finish compares the result with that line's
    // text and names its place.
    candidate.where = std::move(where);
    candidate.original = std::string(line);
    return;
  }
  if (!kept.empty()) {
    reports_.push_back({where, entry.call,
                        "left as it is: its route disagrees with that of " + kept.front().where +
                            ", and which one is right cannot be told",
                        true});
  }
  kept.push_back({std::move(entry), std::move(where), std::string(line)});
}

ListFixer::Result ListFixer::Finish() {
  Result result;
  result.lines = comments_;
  for (const auto& [call, kept] : calls_) {
    for (const Kept& one : kept) {
      std::string line = FormatListLine(one.entry);
      const std::vector<Finding> before = CheckLine(one.original);
      const std::vector<Finding> after = CheckLine(line);
      for (const Finding& finding : before) {
        // A kind found before and gone after counts as mended; one still there is reported only as
        // left, by the loop below.
        if (!Has(after, finding.kind))
          reports_.push_back({one.where, call, "mended: " + finding.message, false});
      }
      for (const Finding& finding : after)
        reports_.push_back({one.where, call, "left: " + finding.message, true});
      result.lines.push_back(std::move(line));
    }
  }
  for (const Kept& one : unreadable_) result.lines.push_back(one.original);
  // The reports are moved out, so a second call would lack them; Finish is good for one call.
  result.reports = std::move(reports_);
  return result;
}

}  // namespace tarnwell::list
