/*
 * Builds a corrected list from lines given one at a time. AddLine sorts each into comments,
 * entries grouped by call sign, or lines it cannot read in full, and merges entries of one call
 * sign whose routes agree. Finish then writes the entries anew and compares the findings before
 * and after to report what was mended and what is left. Reports gather from both steps, so Finish
 * comes once, after the last AddLine.
 */
#include "list/list_fixer.h"

#include <algorithm>

#include "list/line_checks.h"
#include "list/list_line.h"
#include "list/meant_line.h"
#include "list/merge_rule.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

bool Has(const std::vector<Finding>& findings, FindingKind kind) {
  return std::any_of(findings.begin(), findings.end(), [kind](const Finding& f) { return f.kind == kind; });
}

bool SamePlace(const Entry& a, const Entry& b) {
  return a.city == b.city && a.state == b.state && a.zip == b.zip;
}

// The list-line reading takes a state of three letters (NSW) for the end of
// the city, and the line is written with the route's state after the city:
// the state would stand twice. It is the state.
void KeepTheStateAsWritten(Entry& entry) {
  // A state already read is never overwritten. With NSW in the route, the city "SYDNEY NSW" is cut
  // to 10 - 3 - 1 = 6 characters, "SYDNEY", and the state becomes NSW; a city that is just "NSW"
  // becomes empty.
  if (!entry.state.empty()) return;
  const std::string state = StateOf(entry.route);
  if (state.empty()) return;
  if (entry.city == state) {
    entry.city.clear();
  } else if (entry.city.ends_with(" " + state)) {
    entry.city.resize(entry.city.size() - state.size() - 1);
  } else {
    return;
  }
  entry.state = state;
}

// The location group of `line` as written, "{" to the first "}" after it;
// empty for none.
std::string GroupOf(std::string_view line) {
  const std::size_t open = line.find('{');
  // Without a "{" the second search is not made: open + 1 would wrap to 0 and could find a stray
  // "}".
  const std::size_t close = open == std::string_view::npos ? open : line.find('}', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(line.substr(open, close - open + 1));
}

// A field that the list-line reader refused, told as what stays: the reader
// says it was left out of the entry, but the fixer leaves the line whole.
std::string Refused(std::string fault) {
  constexpr std::string_view kLeftOut = "; left out";
  if (fault.ends_with(kLeftOut)) fault.resize(fault.size() - kLeftOut.size());
  return fault;
}

}  // namespace

void ListFixer::AddLine(std::string_view line, std::string where) {
  // The mark is reported while it is still there, since CheckLine cannot see it afterwards, and
  // removed before the comment test and the reading.
  if (line.starts_with(kByteOrderMark)) {
    for (const Finding& finding : CheckLine(line)) {
      if (finding.kind == FindingKind::ByteOrderMark)
        reports_.push_back({where, std::string(CutLine(line).call), "mended: " + finding.message, false});
    }
    line.remove_prefix(kByteOrderMark.size());
  }
  if (IsCommentOrBlank(line)) {
    // Comments are kept; empty lines and lines of spaces alone are dropped.
    if (line.find_first_not_of(' ') != std::string_view::npos)
      comments_.push_back({{}, std::move(where), std::string(line), {}, {}});
    return;
  }
  Parsed parsed = ParseListLine(line);
  const std::string call(CutLine(line).call);
  if (parsed.kind != Parsed::Kind::Entry) {
    reports_.push_back({where, call, "left as it is: " + parsed.why, true});
    unreadable_.push_back({{}, std::move(where), std::string(line), {}, {}});
    return;
  }
  // One refused field is enough to keep the whole line as written, because writing the entry anew
  // would lose that field.
  if (!parsed.faults.empty()) {
    for (std::string& fault : parsed.faults)
      reports_.push_back({where, call, "left as it is: " + Refused(std::move(fault)), true});
    unreadable_.push_back({{}, std::move(where), std::string(line), {}, {}});
    return;
  }
  Entry entry = std::move(parsed.entry);
  KeepTheStateAsWritten(entry);
  Kept added{std::move(entry), std::move(where), std::string(line), GroupOf(line), ReadMeantLine(line).words};
  std::vector<Kept>& kept = calls_[added.entry.call];
  for (Kept& candidate : kept) {
    // The line joins the first kept entry whose route agrees; the others are not tried.
    if (!RoutesAgree(added.entry, candidate.entry)) continue;
    reports_.push_back({added.where, added.entry.call, "merged with line " + candidate.where, false});
    const Entry merged = Merge(added.entry, candidate.entry);
    // The group as written must belong to the place that the merge chose. If that is the new
    // line's, its group is taken over; if it is the candidate's, nothing changes; if it is
    // neither, the group is cleared and the line is written from the fields.
    if (SamePlace(merged, added.entry)) {
      candidate.group = std::move(added.group);
      candidate.groupWords = std::move(added.groupWords);
    } else if (!SamePlace(merged, candidate.entry)) {
      candidate.group.clear();
      candidate.groupWords.clear();
    }
    candidate.entry = merged;
    // The later line now stands for the entry: Finish checks its text for the findings before, and
    // reports name its place.
    candidate.where = std::move(added.where);
    candidate.original = std::move(added.original);
    return;
  }
  // Reached only when no kept entry agreed, so both routes stay in the list, each with its own
  // line.
  if (!kept.empty()) {
    reports_.push_back({added.where, added.entry.call,
                        "left as it is: its route disagrees with that of " + kept.front().where +
                            ", and which one is right cannot be told",
                        true});
  }
  kept.push_back(std::move(added));
}

ListFixer::Result ListFixer::Finish() {
  Result result;
  for (const Kept& comment : comments_) {
    result.lines.push_back(comment.original);
    // An empty place for each comment keeps `wheres` in step with `lines`, index by index.
    result.wheres.emplace_back();
  }
  for (const auto& [call, kept] : calls_) {
    for (const Kept& one : kept) {
      std::string line = FormatListLine(one.entry);
      if (!one.group.empty()) {
        // Written anew, the group must say what it said; else it stays as
        // the keeper wrote it.
        const MeantLine written = ReadMeantLine(line);
        // A group that reads back with the same words is left in its new form; otherwise the place
        // fields are emptied and the old group is put after the route.
        if (!written.hasGroup || written.words != one.groupWords) {
          Entry routeOnly = one.entry;
          routeOnly.city.clear();
          routeOnly.state.clear();
          routeOnly.zip.clear();
          line = FormatListLine(routeOnly) + " " + one.group;
        }
      }
      const std::vector<Finding> before = CheckLine(one.original);
      const std::vector<Finding> after = CheckLine(line);
      for (const Finding& finding : before) {
        // Compared by kind, not by message: a finding that remains with other wording is told
        // once, as left.
        if (!Has(after, finding.kind))
          reports_.push_back({one.where, call, "mended: " + finding.message, false});
      }
      for (const Finding& finding : after)
        reports_.push_back({one.where, call, "left: " + finding.message, true});
      result.lines.push_back(std::move(line));
      result.wheres.push_back(one.where);
    }
  }
  for (const Kept& one : unreadable_) {
    result.lines.push_back(one.original);
    result.wheres.push_back(one.where);
  }
  // Moves the reports out of the object, so a second call would not give them again.
  result.reports = std::move(reports_);
  return result;
}

}  // namespace tarnwell::list
