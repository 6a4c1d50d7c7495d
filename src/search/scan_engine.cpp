#include "search/scan_engine.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/line_ends.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "search/key_finder.h"
#include "search/match_record.h"

namespace tarnwell {

void ScanListener::Listed(std::string_view) {}

void ScanListener::RouteFound(std::string_view text, LineWriter* results) {
  if (results != nullptr) results->WriteLine(text);
}

bool ScanListener::ContinueAfterLine() { return true; }

namespace {

// A text that every line must contain to be anything but NotListed with the
// line as read. The key must occur in the line's field; a field is a piece of
// the line plus, for some kinds, one appended character, which can only be the
// key's last one. Empty when every line has to be judged.
std::string_view Needle(SearchKind kind, std::string_view key) {
  switch (kind) {
    case SearchKind::Route:
    case SearchKind::RoutePrefix:
      if (key.ends_with(' ')) key.remove_suffix(1);
      break;
    case SearchKind::HRoute:
    case SearchKind::Grid:
      if (key.ends_with('.')) key.remove_suffix(1);
      break;
    case SearchKind::City:
    case SearchKind::State:
    case SearchKind::Zip:
      break;
  }
  return key;
}

class Scanner {
 public:
  Scanner(SearchKind kind, std::string_view key, LineWriter* results, LineWriter* remaining,
          ScanListener& listener, const ScanOptions& options)
      : kind_(kind),
        key_(key),
        needle_(Needle(kind, key)),
        // Lines hold no line ends, so a needle with one is in no line at all.
        needleInNoLine_(needle_.find_first_of("\r\n") != std::string_view::npos),
        results_(results),
        remaining_(remaining),
        listener_(listener),
        pollBytes_(options.pollBytes > 0 ? options.pollBytes : 1),
        fastPath_(options.fastPath && !needle_.empty()) {}

  // Judges the lines of `block` (a LineReader::Fill view); returns the bytes used.
  std::size_t Scan(std::string_view block) {
    const char* begin = block.data();
    const char* end = begin + block.size();
    const char* stop = fastPath_ ? ScanFast(begin, end) : ScanEach(begin, end);
    return static_cast<std::size_t>(stop - begin);
  }

  bool done() const { return summary_.routeFound || summary_.stopped; }
  const ScanSummary& summary() const { return summary_; }

 private:
  // Line by line: the plain rules.
  const char* ScanEach(const char* p, const char* end) {
    while (p < end && !done()) p = JudgeLine(p, end);
    return p;
  }

  // Looks for the needle across the block; the lines before a line that holds
  // it are NotListed as read and go out in one piece.
  const char* ScanFast(const char* p, const char* end) {
    while (p < end && !done()) {
      const char* hit = needleInNoLine_ ? nullptr : Find(p, end);
      if (hit == nullptr) return PassOver(p, end);
      const char* lineEnd = FindLastLineEnd(p, hit);
      const char* lineStart = lineEnd == nullptr ? p : lineEnd + 1;
      p = PassOver(p, lineStart);
      if (done()) break;
      p = JudgeLine(p, end);
    }
    return p;
  }

  const char* Find(const char* p, const char* end) {
    // The first block of the list tells which of the needle's bytes are rare.
    if (!finder_) finder_.emplace(needle_, std::string_view(p, std::min<std::size_t>(static_cast<std::size_t>(end - p), 256 << 10)));
    return finder_->Find(p, end);
  }

  // Judges the line at `p`, writes it where it belongs, makes the keyboard
  // check when one is due, and returns the start of the next line.
  const char* JudgeLine(const char* p, const char* end) {
    const char* stop = FindLineEnd(p, end);
    const char* next = stop == end ? end : stop + LineEndLength(stop, end);
    const std::string_view line(p, static_cast<std::size_t>(stop - p));
    const MatchResult result = MatchRecord(kind_, key_, line);
    ++summary_.linesRead;
    switch (result.outcome) {
      case MatchOutcome::RouteFound:
        ++summary_.results;
        summary_.routeFound = true;
        listener_.RouteFound(result.text, results_);
        return next;
      case MatchOutcome::Listed:
        ++summary_.results;
        if (results_ != nullptr) results_->WriteLine(result.text);
        listener_.Listed(result.text);
        // A result costs screen time anyway, so the keyboard is looked at after each.
        Poll();
        return next;
      case MatchOutcome::NotListed:
        sincePoll_ += static_cast<std::size_t>(next - p);
        if (sincePoll_ >= pollBytes_ && !Poll()) return next;
        if (remaining_ != nullptr) remaining_->WriteLine(result.text);
        return next;
    }
    return next;
  }

  // True to go on.
  bool Poll() {
    sincePoll_ = 0;
    if (listener_.ContinueAfterLine()) return true;
    summary_.stopped = true;
    return false;
  }

  // Lines [p, end) are all NotListed with the line as read. Writes them out,
  // making the keyboard checks that fall due among them. Returns where it
  // stopped: `end`, or the start of the line after the one the scan ended at.
  const char* PassOver(const char* p, const char* end) {
    while (p < end) {
      const std::size_t budget = pollBytes_ - sincePoll_;
      if (static_cast<std::size_t>(end - p) < budget) {
        Pass(p, end);
        sincePoll_ += static_cast<std::size_t>(end - p);
        return end;
      }
      // The check falls due in the line that holds byte `due`: write the lines
      // before it, check, then write that line.
      const char* due = p + budget - 1;
      const char* before = FindLastLineEnd(p, due);
      if (before != nullptr && *before == '\r' && before + 1 == due && *due == '\n') {
        before = FindLastLineEnd(p, before);
      }
      const char* lineStart = before == nullptr ? p : before + 1;
      const char* stop = FindLineEnd(due, end);
      const char* lineEnd = stop == end ? end : stop + LineEndLength(stop, end);
      Pass(p, lineStart);
      if (!Poll()) {
        ++summary_.linesRead;
        return lineEnd;
      }
      Pass(lineStart, lineEnd);
      p = lineEnd;
    }
    return p;
  }

  // Writes whole lines [p, end), all NotListed as read, to the remaining
  // records, as one copy where their line ends already are the writer's.
  void Pass(const char* p, const char* end) {
    if (p == end) return;
    // Only the last line of the list can lack a line end.
    const char* tail = end;
    if (end[-1] != '\n' && end[-1] != '\r') {
      const char* last = FindLastLineEnd(p, end);
      tail = last == nullptr ? p : last + 1;
    }
    const LineEndTally tally = TallyLineEnds(p, tail);
    summary_.linesRead += tally.count + (tail < end ? 1 : 0);
    if (remaining_ == nullptr) return;
    const bool asIs =
        remaining_->lineEnd() == LineWriter::LineEnd::CrLf ? tally.allCrLf : NoCarriageReturn(p, tail);
    if (asIs) {
      remaining_->WriteLines(std::string_view(p, static_cast<std::size_t>(tail - p)));
    } else {
      for (const char* q = p; q < tail;) {
        const char* stop = FindLineEnd(q, tail);
        remaining_->WriteLine(std::string_view(q, static_cast<std::size_t>(stop - q)));
        q = stop + LineEndLength(stop, tail);
      }
    }
    if (tail < end) remaining_->WriteLine(std::string_view(tail, static_cast<std::size_t>(end - tail)));
  }

  SearchKind kind_;
  std::string_view key_;
  std::string_view needle_;
  bool needleInNoLine_;
  LineWriter* results_;
  LineWriter* remaining_;
  ScanListener& listener_;
  std::size_t pollBytes_;
  bool fastPath_;
  std::optional<KeyFinder> finder_;
  std::size_t sincePoll_ = 0;
  ScanSummary summary_;
};

}  // namespace

ScanSummary RunScan(LineReader& list, SearchKind kind, std::string_view key, LineWriter* results,
                    LineWriter* remaining, ScanListener& listener, const ScanOptions& options) {
  Scanner scanner(kind, key, results, remaining, listener, options);
  while (!scanner.done()) {
    const std::string_view block = list.Fill();
    if (block.empty()) break;
    list.Consume(scanner.Scan(block));
  }
  return scanner.summary();
}

}  // namespace tarnwell
