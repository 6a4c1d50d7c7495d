#include "scan/judged_block.h"

#include <cstring>

#include "io/line_ends.h"

namespace tarnwell {

namespace {

// The first line at or after the line start `p` that begins with the needle,
// in lines where every line but the first follows an LF.
const char* FindAtLineStart(const char* p, const char* begin, const char* end, std::string_view needle,
                            const KeyFinder& lineStartFinder) {
  if (p == begin) {
    if (static_cast<std::size_t>(end - p) >= needle.size() &&
        std::memcmp(p, needle.data(), needle.size()) == 0) {
      return p;
    }
  } else {
    --p;  // the LF before the line start
  }
  const char* hit = lineStartFinder.Find(p, end);
  return hit == nullptr ? nullptr : hit + 1;
}

}  // namespace

void JudgeBlock(SearchKind kind, std::string_view key, std::string_view needle, const KeyFinder& finder,
                const KeyFinder* lineStartFinder, std::string_view lines, JudgedBlock& judged) {
  judged.lines.clear();
  judged.results.clear();
  judged.rest.clear();
  judged.restSetOut = false;
  // The results' texts are at most the lines: room for that once, rather than
  // doubling as they come, which leaves freed pieces of the heap in use.
  judged.results.reserve(lines.size());
  const char* begin = lines.data();
  const char* end = begin + lines.size();
  const char* p = begin;
  const auto offset = [begin](const char* at) { return static_cast<std::uint32_t>(at - begin); };
  while (p < end) {
    const char* hit = lineStartFinder != nullptr ? FindAtLineStart(p, begin, end, needle, *lineStartFinder)
                                                 : finder.Find(p, end);
    if (hit == nullptr) return;
    // A route prefix counts only at the start of a line, and the line is
    // written as read either way: a hit anywhere else says nothing.
    if (kind == SearchKind::RoutePrefix && hit != begin && hit[-1] != '\r' && hit[-1] != '\n') {
      p = hit + 1;
      continue;
    }
    // Only the line around the hit needs its ends found.
    const char* before = FindLastLineEnd(p, hit);
    const char* lineStart = before == nullptr ? p : before + 1;
    const char* stop = FindLineEnd(hit + needle.size(), end);
    const char* next = stop == end ? end : stop + LineEndLength(stop, end);
    const std::string_view line(lineStart, static_cast<std::size_t>(stop - lineStart));
    const MatchResult result = MatchRecord(kind, key, line);
    if (result.outcome != MatchOutcome::NotListed) {
      judged.lines.push_back({offset(lineStart), offset(next),
                              static_cast<std::uint32_t>(judged.results.size()),
                              static_cast<std::uint32_t>(result.text.size()), result.outcome});
      judged.results += result.text;
    } else if (result.text.size() != line.size()) {
      judged.lines.push_back({offset(lineStart), offset(next), offset(result.text.data()),
                              static_cast<std::uint32_t>(result.text.size()), result.outcome});
    }
    p = next;
  }
}

void SetOutRest(std::string_view lines, std::string_view lineEnd, JudgedBlock& judged) {
  // At most the lines themselves and a line end for each changed line: one
  // allocation, kept for the buffer's later blocks.
  judged.rest.reserve(lines.size() + judged.lines.size() * lineEnd.size());
  std::size_t at = 0;
  for (const JudgedLine& line : judged.lines) {
    judged.rest.append(lines.substr(at, line.start - at));
    if (line.outcome == MatchOutcome::NotListed) {
      judged.rest.append(lines.substr(line.textStart, line.textLength));
      judged.rest.append(lineEnd);
    }
    at = line.next;
  }
  judged.rest.append(lines.substr(at));
  judged.restSetOut = true;
}

}  // namespace tarnwell
